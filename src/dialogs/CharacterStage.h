#pragma once
// What the presenters change on a character taken from the chapter resources: its expression
// and background card, and for the player's own character the face and clothes chosen for
// the book. Characters without the components are shown as they are.
#include <vector>

#include "story/interpreter/ChapterResource.h"

namespace sl {

class Node;

namespace CharacterStage {

void changeLook(Node& character, int emotionID, int cardID);
// The chosen face, then the selected outfit, hair, back hair, headdress and necklace.
void dressForBook(Node& character, int bookID, int chapterID);
// Character art is laid out in world units; on a UI layer each picture needs a rectangle, so
// every picture's node gets its sprite's size in world units around the sprite's pivot
// (drawn in the world, pictures have that size anyway).
void sizePicturesToSprites(Node& character);
// The chosen face (a character part) and the chosen normal outfit, event outfit, hair, back
// hair, headdress and necklace (dresses); entries without a name are left out.
std::vector<ChapterResource> playerChosenResources(int bookID, int chapterID);

}  // namespace CharacterStage
}  // namespace sl
