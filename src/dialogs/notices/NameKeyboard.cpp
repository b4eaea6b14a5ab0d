/*
 * Lays out the rows of the look from top to bottom, each centred on the parent's origin, and makes
 * a clickable node for every character. The rows are UTF-8, so they are first cut into whole
 * characters; a key's label is also the text it inserts. Presses go straight to the NameField,
 * which does its own change reporting, so nothing is kept here after building.
 */
#include "dialogs/notices/NameKeyboard.h"

#include "dialogs/notices/NameField.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/input/Button.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/richtext/FontLibrary.h"
#include "platform/richtext/RichTextLabel.h"

namespace sl {
namespace {

constexpr Borders plateBorders{36, 30, 36, 30};
constexpr Color keyColor{0.97f, 0.94f, 0.99f, 1};
constexpr Color keyTextColor{0.29f, 0.2f, 0.42f, 1};
constexpr const char* eraseLabel = "⌫";

// The characters of a UTF-8 row, one string each.
std::vector<std::string> characters(const std::string& row) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < row.size();) {
        std::size_t len = 1;
        auto lead = static_cast<unsigned char>(row[at]);
        // The lead byte tells the length: "é" starts with 0xC3, so two bytes are taken together,
        // while "q" is below 0xC0 and takes one.
        if (lead >= 0xF0) len = 4;
        else if (lead >= 0xE0) len = 3;
        else if (lead >= 0xC0) len = 2;
        out.push_back(row.substr(at, len));
        at += len;
    }
    return out;
}

// The plate is drawn sliced, so its borders keep their size when the wider erase key stretches it.
// The caption sits on a child of the same size, which centres it on the key.
Button& makeKey(Node& parent, const std::string& label, Vec2 at, Vec2 size, float fontSize) {
    Node& key = parent.createChild("key_" + label);
    key.setLocalPosition(at);
    key.setSize(size);
    Sprite plate(Engine::current().service<Renderer>().loadTexture(FontLibrary::assetFolder() +
                                                                   "/UI/name_plate.png"));
    plate.border = plateBorders;
    auto& image = key.addComponent<Image>(plate);
    image.setType(ImageType::sliced);
    image.setColor(keyColor);
    Node& text = key.createChild("label");
    text.setSize(size);
    auto& caption = text.addComponent<RichTextLabel>();
    caption.setFontSize(fontSize);
    caption.setColor(keyTextColor);
    caption.setBold(true);
    caption.setAlignment(HorizontalAlign::center, VerticalAlign::middle);
    caption.setText(label);
    return key.addComponent<Button>();
}

}  // namespace

void buildNameKeyboard(Node& parent, NameField& field, const NameKeyboardLook& look) {
    float step = look.keySize.x + look.gap;
    float y = 0;
    // The click handlers keep this pointer, so the field must live at least as long as the keys.
    NameField* target = &field;
    for (std::size_t r = 0; r < look.rows.size(); ++r) {
        std::vector<std::string> keys = characters(look.rows[r]);
        bool last = r + 1 == look.rows.size();
        float count = static_cast<float>(keys.size());
        // Centres the row on x = 0. With the default look the step is 96, so ten keys run from
        // -432 to 432.
        float x = -(count - 1) * step / 2;
        for (const std::string& letter : keys) {
            makeKey(parent, letter, {x, y}, look.keySize, look.fontSize)
                .onClick.add([target, letter] { target->insert(letter); });
            x += step;
        }
        // Picks the row before the last, which presumes that the last one holds the accented
        // letters; a look with a single row gets no erase key.
        if (!last && r + 2 == look.rows.size()) {
            // The erase key closes the last row of plain letters.
            Vec2 wide{look.keySize.x * 1.5f, look.keySize.y};
            // The erase key is half a key wider, so its centre moves right by a quarter key to
            // keep the gap. After seven default letters x is 384: the centre becomes 406 and the
            // left edge 340, 8 past the last letter's edge at 332.
            makeKey(parent, eraseLabel, {x + look.keySize.x * 0.25f, y}, wide, look.fontSize)
                .onClick.add([target] { target->erase(); });
        }
        y -= look.keySize.y + look.gap;
    }
}

}  // namespace sl
