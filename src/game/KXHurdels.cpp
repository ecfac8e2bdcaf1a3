/*
 * Draws a random set of distinct long words and hands out their positions as sorted decimal
 * strings. A single shared selector is made on first request and kept until releaseHurdels() drops
 * it. The word count must be set before the first draw, because it limits which words are
 * considered. After a successful draw the stored list answers later requests, whatever words they
 * pass.
 */
#include "game/KXHurdels.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "app/KXZSessionController.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "game/DifficultySchedule.h"

namespace {

engine::RefPtr<KXHurdels>& sharedSelector() {
    static engine::RefPtr<KXHurdels> instance;
    return instance;
}

// Length is counted in bytes: with the limit at three, a UTF-8 "été" has five bytes and counts as
// long.
bool isLongWord(const std::string& word) {
    return word.size() > static_cast<std::size_t>(DifficultySchedule::kShortWordLength);
}

}  // namespace

// The caller gets a plain pointer and no reference of its own, so it should not be kept past
// releaseHurdels().
KXHurdels* KXHurdels::getSharedInstance() {
    auto& instance = sharedSelector();
    if (!instance) instance = create();
    return instance.get();
}

engine::RefPtr<KXHurdels> KXHurdels::create() {
    engine::RefPtr<KXHurdels> selector(new KXHurdels);
    selector->init();
    return selector;
}

void KXHurdels::releaseHurdels() {
    sharedSelector().reset();
}

bool KXHurdels::isSharedInstance(const KXHurdels* selector) {
    return selector && sharedSelector().get() == selector;
}

bool KXHurdels::init() {
    return engine::Node::init();
}

KXHurdels::~KXHurdels() = default;

const std::vector<std::string>* KXHurdels::getDustIndexesWithPercentage(
    float percentage, const std::vector<std::string>& words) {
    (void)percentage;
    if (computed_) return &hurdleIndexes_;

    // Indexes are drawn below the word count the paragraph announced; a longer array is only
    // looked at up to it, so the draw loop always has a word it can accept.
    const std::size_t total =
        std::min(words.size(), static_cast<std::size_t>(std::max(0, totalNumberOfWords_)));
    // This logs when the announced count is below the number of words given. A larger count is
    // simply capped by the min above.
    if (total != words.size())
        engine::log("KXHurdels: %zu words given for a paragraph of %d", words.size(),
                    totalNumberOfWords_);
    const int eligible = static_cast<int>(std::count_if(
        words.begin(), words.begin() + static_cast<std::ptrdiff_t>(total), isLongWord));
    // computed_ stays false here, so a later call with other words or another count tries again.
    // With the count still at its initial 0, the result is null.
    if (eligible < 1) return nullptr;

    const auto* session = KXZSessionController::sharedInstence();
    const auto wanted = static_cast<std::size_t>(DifficultySchedule::hurdleCount(
        session->getCurrentStage(), session->getCurrentLevelNum(), eligible));
    std::vector<bool> taken(total, false);
    engine::Random& random = *engine::Director::getInstance()->getRandom();
    // Draws until enough words are accepted; taken words and short ones are skipped. It ends only
    // if wanted is at most eligible, which hurdleCount() has to guarantee. A wanted count of 0
    // yields an empty list, not null.
    while (hurdleIndexes_.size() < wanted) {
        const std::size_t candidate = random.next() % total;
        if (taken[candidate] || !isLongWord(words[candidate])) continue;
        taken[candidate] = true;
        hurdleIndexes_.push_back(std::to_string(candidate));
    }
    sortIndexArray(hurdleIndexes_);
    computed_ = true;
    return &hurdleIndexes_;
}

void KXHurdels::sortIndexArray(std::vector<std::string>& indexes) {
    std::vector<std::pair<long long, std::string>> keyed;
    keyed.reserve(indexes.size());
    // The number is read before the string moves, since std::move is only a cast and the transfer
    // happens inside emplace_back. Comparing numbers puts "9" before "10", which comparing text
    // would not.
    for (auto& text : indexes) keyed.emplace_back(std::atoll(text.c_str()), std::move(text));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) indexes[i] = std::move(keyed[i].second);
}
