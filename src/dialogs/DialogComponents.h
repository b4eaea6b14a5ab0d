#pragma once
// The dialog components that templates name, with their settings (node references are paths,
// see NodePath.h; Vec2 values are [x, y]):
//   ChatDialogSystem  messageBoxHolderLeft/Right, characterPositionLeft/Right, textButtonParent,
//                     boxPool, characterParent (paths); textButtonPositionOffset,
//                     animateStartPositionLeft/Right, characterStartPositionLeft/Right;
//                     characterShakeStrength;
//                     animationLength, textChoiceAnimationLength, textChoiceEnableTime,
//                     textChoiceSpacing; textChoiceButton, textChoiceButtonGem,
//                     textChoiceButtonPercentage, textChoiceButtonGemPercentage (built-in
//                     template names)
//   ChatDialog        dialogType, chatSystem (path)
//   AsideDialog       dialogType, messageBox (path), animationDuration
//   BackgroundDialog  dialogType
//   DialogTapArea     (a Button on the same node)
//   TextChoiceButton  content, gemLabel, percentageText, timerImage (paths below the button);
//                     maxHeight: how tall the button may grow with its text
//   InteractiveChoiceButton  gemLabel
//   MessageBoxPool    prefab ("speech" or "chat"), size, width, fontSize, tailUp (speech
//                     bubbles whose tail points up at a speaker above them)
//   NarrationBox      width: builds the narration box as a child named "NarrationBox"
//   Button            interactable
//   RichTextLabel     text, fontSize, color, bold, italic, align, valign, wordWrap, family
// dialogType is a dialog type's name ("left_dialog") or number.
#include "platform/template/ComponentRegistry.h"

namespace sl {

void registerDialogComponents(ComponentRegistry& registry = ComponentRegistry::global());

}  // namespace sl
