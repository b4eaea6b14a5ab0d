#pragma once
// `storyloom --demo bubbles`: a café scene with a narration box, a left and a right speech
// bubble whose texts type out, and three choice-like buttons that pop in after them.
namespace sl {

class Scene;

void buildBubblesDemo(Scene& scene);

}  // namespace sl
