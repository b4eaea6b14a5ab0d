#pragma once
// The built-in back-press mascot, drawn with the art of assets/Mascot/ ("Pib", a paper
// lantern with expressions 1, 2, 4 and 7): the figure, out of sight until it talks, and its
// speech bubble above it to the left.
namespace sl {

class BackPressMascot;
class Node;

// Built under `parent` with its lower right corner at the parent's origin.
BackPressMascot& buildBackPressMascot(Node& parent);

}  // namespace sl
