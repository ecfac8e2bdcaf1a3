#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Ref;

using NotificationCallback = std::function<void(Ref* object)>;

/// Named notifications delivered synchronously. Observers may add or remove observers (also
/// themselves) or replace the scene while a post is delivered: observers added during a post
/// wait for the next one, and one removed before its turn is not called.
/// A node's observers are removed when the node is destroyed.
class NotificationCenter {
public:
    static NotificationCenter* getInstance();

    /// `sender`, when set, limits the observer to posts whose object is that sender.
    /// Adding the same target and name twice keeps the first.
    void addObserver(const void* target, NotificationCallback callback, const std::string& name,
                     Ref* sender = nullptr);
    void removeObserver(const void* target, const std::string& name);
    /// Returns how many observers were removed.
    std::size_t removeAllObservers(const void* target);
    void postNotification(const std::string& name, Ref* object = nullptr);
    std::size_t getObserverCount() const { return observers_.size(); }
    /// Forgets every observer (tests).
    void reset();

private:
    struct Observer {
        const void* target;
        NotificationCallback callback;
        std::string name;
        Ref* sender;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace engine
