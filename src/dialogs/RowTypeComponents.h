#pragma once
// The components of the picture, phone-chat, hotspot, banner, name entry and chapter-end
// presenters that templates name, with their settings (node references are paths from the
// component's node, see NodePath.h; Vec2 values are [x, y]):
//   ImageChoiceDialog   dialogType, backdrop, submitButton, gemBadge, gemLabel, contentText;
//                       animationDuration, characterScale, characterFrame, priceTag (a
//                       built-in template)
//   IMDialogSystem      dialogType, messageBoxHolderLeft/Right, textButtonParent, boxPool,
//                       frame (the phone, an alpha group);
//                       animateStartPositionLeft/Right; animationLength,
//                       textChoiceAnimationLength, textChoiceSpacing, pushDistance,
//                       bubbleGap, recycleAbove; textChoiceButton, textChoiceButtonGem,
//                       textChoiceButtonPercentage, textChoiceButtonGemPercentage
//   InteractiveDialog   dialogType, buttonPrefab (a built-in template), hotspotParent;
//                       animationDuration
//   CGInteractiveDialog dialogType, contentText; animationDuration, characterScale,
//                       characterFrame, priceTag
//   InteractiveRows     dialogType, hotspots, pictures (the two presenters it hands rows to)
//   RelationshipDialog  dialogType, banner, label; animationDuration, showDuration
//   TextfieldDialog     dialogType, box, field, prompt, randomButton, confirmButton,
//                       keyboard (a node the on-screen keys are built under); animationDuration
//   NameField           label, placeholder
//   CompleteDialog      dialogType, box, background, title, content, replayButton,
//                       continueButton; animationDuration
//   StoryText           a story text (markup and reveal) on the node's RichTextLabel
//   HitCircle2D         radius (world units): the hit shape of hotspots
#include "platform/template/ComponentRegistry.h"

namespace sl {

void registerRowTypeComponents(ComponentRegistry& registry);

}  // namespace sl
