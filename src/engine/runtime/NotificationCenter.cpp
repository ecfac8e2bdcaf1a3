#include "engine/runtime/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter* NotificationCenter::getInstance() {
    // Never destroyed: nodes remove themselves from it in their destructors, which may run
    // during static destruction.
    static auto* instance = new NotificationCenter;
    return instance;
}

void NotificationCenter::addObserver(const void* target, NotificationCallback callback,
                                     const std::string& name, Ref* sender) {
    for (const auto& o : observers_)
        if (o->target == target && o->name == name) return;
    observers_.push_back(
        std::make_shared<Observer>(Observer{target, std::move(callback), name, sender}));
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    std::erase_if(observers_, [&](const auto& o) {
        if (o->target != target || o->name != name) return false;
        o->removed = true;
        return true;
    });
}

std::size_t NotificationCenter::removeAllObservers(const void* target) {
    return std::erase_if(observers_, [&](const auto& o) {
        if (o->target != target) return false;
        o->removed = true;
        return true;
    });
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    std::vector<std::shared_ptr<Observer>> receivers;
    for (const auto& o : observers_)
        if (o->name == name && (!o->sender || o->sender == object)) receivers.push_back(o);
    // The snapshot keeps each callback alive while it runs, even if it removes itself.
    for (const auto& o : receivers)
        if (!o->removed) o->callback(object);
}

void NotificationCenter::reset() {
    for (auto& o : observers_) o->removed = true;
    observers_.clear();
}

}  // namespace engine
