#pragma once

#include <cstddef>
#include <string>

#include "engine/runtime/TextInputReceiver.h"
#include "engine/scene/Label.h"

namespace engine {

class TextField;

/// Told about a text field's keyboard and edits. Every operation has an empty default body;
/// returning true refuses what is asked. Held without owning: clear it (setDelegate(nullptr))
/// before the delegate goes, or let it be a node the field outlives never.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    /// The keyboard is about to open for `sender`; true keeps it closed.
    virtual bool onTextFieldAttachWithIME(TextField* sender) {
        (void)sender;
        return false;
    }
    /// The keyboard is about to close; true keeps it open.
    virtual bool onTextFieldDetachWithIME(TextField* sender) {
        (void)sender;
        return false;
    }
    /// One piece of typed text (UTF-8, `length` bytes, not null-terminated in general);
    /// true refuses it. Called before the text changes, so sender->getString() is the old text.
    virtual bool onTextFieldInsertText(TextField* sender, const char* text, std::size_t length) {
        (void)sender, (void)text, (void)length;
        return false;
    }
    /// The last character (`length` bytes of UTF-8 at `deletedText`) is about to be deleted;
    /// true keeps it.
    virtual bool onTextFieldDeleteBackward(TextField* sender, const char* deletedText,
                                           std::size_t length) {
        (void)sender, (void)deletedText, (void)length;
        return false;
    }
};

/// A one-field text entry drawn as a label: the typed text, or the placeholder (in the
/// placeholder colour) while it is empty, with a blinking caret after the text while the
/// keyboard is attached. attachWithIME opens the keyboard (SDL text input on desktop) and
/// makes this the field that typed text reaches; detachWithIME closes it. Deleting backward
/// removes one whole UTF-8 character. The text sits vertically centred in its box.
///
/// The field is one line (newlines show as spaces). Text that fits the box width is drawn
/// as a label with that box; wider text is clipped to the box and scrolled so its end and the
/// caret stay in view, and a wider placeholder shows its start.
///
///     auto field = TextField::create("", {400, 80}, TextAlignment::Left, "QuillFont_1.TTF", 35);
///     field->setDelegate(this);          // this implements TextFieldDelegate
///     field->setPosition(inputBox->getPosition());
///     addChild(field, 99995);
///     field->attachWithIME();            // when typing starts
class TextField : public Label, public TextInputReceiver {
public:
    /// Seconds the caret stays shown, then hidden.
    static constexpr float kCaretBlinkSeconds = 0.5f;

    static RefPtr<TextField> create(const std::string& placeholder, Size dimensions,
                                    TextAlignment alignment, const std::string& fontFile,
                                    float fontSize);
    /// One line as wide as its text.
    static RefPtr<TextField> create(const std::string& placeholder, const std::string& fontFile,
                                    float fontSize);
    ~TextField() override;

    /// The typed text (never the placeholder).
    const std::string& getString() const { return text_; }
    /// Replaces the typed text without asking the delegate.
    void setString(const std::string& text);
    std::size_t getCharCount() const;

    void setPlaceHolder(const std::string& placeholder);
    const std::string& getPlaceHolder() const { return placeholder_; }
    /// Colour of the typed text (alpha included).
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }
    void setColorSpaceHolder(const Color4B& color);
    const Color4B& getColorSpaceHolder() const { return placeholderColor_; }
    /// Shows a bullet per character instead of the text.
    void setSecureTextEntry(bool secure);
    bool isSecureTextEntry() const { return secure_; }

    void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }
    TextFieldDelegate* getDelegate() const { return delegate_; }

    /// Opens the keyboard for this field unless the delegate refuses; true when attached.
    bool attachWithIME();
    /// Closes it unless the delegate refuses; true when no longer attached.
    bool detachWithIME();
    /// Whether typed text comes here now (another field attaching takes it away).
    bool isAttachedWithIME() const;
    /// Whether the caret is drawn this frame.
    bool isCaretShown() const;
    /// Where character `index` (whole UTF-8 characters from 0) of the shown text starts, as an
    /// x in the field's own content space, measured with the label's glyph metrics and placed
    /// as drawn: alignment and the scroll of a line wider than the box included (so it can lie
    /// left of 0). At or past the end it is where the next character goes, the caret's place;
    /// while the field is empty, where typing starts.
    ///
    ///     const float left = field->getCharacterX(i), right = field->getCharacterX(i + 1);
    float getCharacterX(std::size_t index) const;

    // TextInputReceiver
    void insertText(const std::string& utf8) override;
    void deleteBackward() override;

    void onExit() override;
    std::string getDescriptionText() const override { return text_; }
    void draw(DrawList& list, const AffineTransform& world, const DrawState& state) override;

protected:
    TextField(const std::string& placeholder, Size dimensions, TextAlignment alignment,
              const std::string& fontFile, float fontSize);

private:
    void refreshDisplay();
    /// Content x of the shown line's left edge as draw() places it.
    float lineLeft() const;
    float caretWidth() const;
    void drawCaret(DrawList& list, const AffineTransform& world, const DrawState& state,
                   float x) const;
    void startCaret();
    void stopCaret();

    std::string text_;
    std::string placeholder_;
    Color4B textColor_{255, 255, 255, 255};
    Color4B placeholderColor_{127, 127, 127, 255};
    TextFieldDelegate* delegate_ = nullptr;
    bool secure_ = false;
    bool caretOn_ = false;
};

}  // namespace engine
