#pragma once

#include <string>
#include <vector>

#include "engine/scene/Node.h"

/// Picks which words of the level's paragraph carry an object hurdle: distinct words longer
/// than three bytes, as many as the stage and level ask for (see DifficultySchedule), drawn with
/// the Director's random source and sorted ascending. Chosen once per level: every later request
/// returns the same indexes. One selector lives per level; the paragraph releases it.
///
///     KXHurdels::getSharedInstance()->setTotalNumberOfWords(int(words.size()));
///     if (auto* picked = KXHurdels::getSharedInstance()->getDustIndexesWithPercentage(0, words))
///         for (const std::string& index : *picked) cover(std::stoi(index));
class KXHurdels : public engine::Node {
public:
    /// Created on first use; the selector holds the one reference.
    static KXHurdels* getSharedInstance();
    /// Drops that reference, so the next level gets a fresh selector.
    static void releaseHurdels();
    /// True when `selector` is the current shared selector (false for null).
    static bool isSharedInstance(const KXHurdels* selector);

    void setTotalNumberOfWords(int n) { totalNumberOfWords_ = n; }
    int getTotalNumberOfWords() const { return totalNumberOfWords_; }

    /// The chosen word indexes as decimal strings, ascending; null when no word is long enough.
    /// The float is not used. Stage and level come from the session.
    const std::vector<std::string>* getDustIndexesWithPercentage(
        float percentage, const std::vector<std::string>& words);
    /// Sorts decimal strings by their integer value, ascending.
    static void sortIndexArray(std::vector<std::string>& indexes);

    bool init() override;

protected:
    KXHurdels() = default;
    ~KXHurdels() override;

private:
    static engine::RefPtr<KXHurdels> create();

    int totalNumberOfWords_ = 0;
    bool computed_ = false;
    std::vector<std::string> hurdleIndexes_;
};
