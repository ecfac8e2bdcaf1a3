#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "social/KXHostCallbacks.h"

namespace quill::sandbox {

// The sandbox host's two files as text: its state and the cloud copy of the player's progress.
// Pure functions, so the readers can be tried on any text without a host or a disk.

using Items = std::vector<std::string>;

struct Friend {
    std::string id;
    std::string name;
    int best = 0;  // the friend's best score on a level; results are worked out from it
};

/// A purchase the store has delivered and the game has not yet acknowledged.
struct Delivery {
    std::string productId;
    std::string orderId;
};

/// What the sandbox "server" knows: the player's friends, the friends asking the player for a
/// life, the lives friends have sent that the player has not used yet, the store's last
/// order number and the purchases delivered but not acknowledged.
struct State {
    std::vector<Friend> friends;
    Items requests;
    Items lives;
    long long lastOrder = 0;
    std::vector<Delivery> delivered;
    Items used;  // lives the game used and has not acknowledged
    // Each friend's place in `friends`, so a lookup costs the same with 5 friends or 50,000.
    std::unordered_map<std::string, std::size_t> index;

    /// False when a friend of that id is there already.
    bool addFriend(Friend f) {
        if (!index.emplace(f.id, friends.size()).second) return false;
        friends.push_back(std::move(f));
        return true;
    }
    const Friend* find(const std::string& id) const {
        const auto at = index.find(id);
        return at == index.end() ? nullptr : &friends[at->second];
    }
    Items namesOf(const Items& ids) const {
        Items names;
        for (const auto& id : ids) names.push_back(find(id)->name);
        return names;
    }
};

/// The state a new sandbox starts with: five friends, two asking for a life, one life waiting.
State seeded();

std::string serialize(const State& s);

/// False for anything but a well-formed state whose requests and lives name its friends.
/// Lists travel comma-joined, so no id or name may hold a comma. A state from before order
/// numbers has no order line and starts counting at 1.
bool parse(const std::string& text, State& s);

/// The highest order number in `text`, however damaged the rest is: a fresh state must not
/// hand out an order id the store has given before.
long long salvageOrder(const std::string& text);

/// The cloud copy as a file: a header, then the four strings one to a line, each named.
/// Nothing when a string holds a line break, which would cut the copy short when read back.
std::optional<std::string> serialize(const KXHostCallbacks::CloudCopy& c);

bool parse(const std::string& text, KXHostCallbacks::CloudCopy& c);

}  // namespace quill::sandbox
