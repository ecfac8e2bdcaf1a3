#pragma once

class KXParagraph;
namespace engine {
class TextField;
}

/// The word booster's typing: the paragraph's next words typed into the field a letter at a
/// time, each submitted once whole, as the player would type it. The level calls it every
/// 0.1 s on its own clock, so a pause stops it.
///
///     const unsigned ticks = KXWordBooster::ticksFor(*paragraph, 5);   // 0: nothing to type
///     booster.restart();
///     if (booster.typeNextLetter(*paragraph, *field)) score.wordTypedForThePlayer();
class KXWordBooster {
public:
    /// One tick per letter (a whole UTF-8 character, however many bytes) and one per
    /// submitting space over the next `words` words left.
    static unsigned ticksFor(const KXParagraph& paragraph, int words);

    /// The next word starts from its first letter.
    void restart() { letter_ = 0; }
    /// Types the current word's next letter (never part of one: "caf" then "café") or, once it
    /// is whole, clears the field and submits it; true when a submitted word was accepted.
    bool typeNextLetter(KXParagraph& paragraph, engine::TextField& field);

private:
    int letter_ = 0;  // letters of the current word already in the field
};
