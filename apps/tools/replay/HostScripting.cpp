/*
 * Turns the words of four script commands into calls on the social layer and writes what comes of
 * them to the host's record. For host and ask, pick() finds the named entry in a table and check()
 * vets its arguments; the entry's run function then converts the words and makes the call. Replies
 * to a request come back through StandIn, which adds its own lines by way of record(). install()
 * has to run first: it puts the host in place and sets active and activeStandIn, which the
 * commands share. Once the destructor has cleared both, the registered commands answer with an
 * error.
 */
#include "HostScripting.h"

#include <climits>
#include <functional>
#include <utility>
#include <vector>

#include "ScriptValue.h"
#include "engine/base/Log.h"
#include "engine/runtime/SceneRegistry.h"
#include "engine/service/HttpClient.h"
#include "host/KXOnlineHost.h"
#include "host/KXSandboxHost.h"
#include "social/KXHostCallbacks.h"
#include "social/KXSocialAPIController.h"

namespace replay {

namespace {

using Args = std::vector<std::string>;
namespace cb = KXHostCallbacks;

// A script's word for a null string, which a host's natives may pass.
constexpr const char* kNull = "<null>";

KXSocialAPIController* social() {
    return KXSocialAPIController::getSharedInstance();
}

// The online host carries a sandbox of its own, so it is tried first and that inner one is
// returned. The result is null when no host is set or the host is of another kind. It is looked up
// afresh on each call because install() and the destructor change the host.
KXSandboxHost* sandbox() {
    auto* host = social()->getHost();
    if (auto* online = dynamic_cast<KXOnlineHost*>(host)) return &online->getSandbox();
    return dynamic_cast<KXSandboxHost*>(host);
}

// Without a sandbox to hold it the line is dropped silently; the call being recorded still goes
// ahead.
void record(std::string line) {
    if (auto* host = sandbox()) host->record(std::move(line));
}

// Each word gets a space in front, so the result can be appended straight to a command or reply
// name. No words give an empty string.
std::string quotedWords(const Args& words) {
    std::string out;
    for (const auto& w : words) out += " " + KXSandboxHost::quoted(w);
    return out;
}

// Meant for words whose position is listed in Call::numbers: check() has already refused those
// that are not whole numbers or do not fit an int, so neither the fallback to 0 nor the cast
// changes a value.
int number(const std::string& word) {
    return static_cast<int>(ScriptValue::integer(word).value_or(0));
}

// The pointer borrows from the word, so the Args holding it must outlive the call it is passed to.
// An empty word gives a pointer to an empty string, not null; only the exact word <null> gives
// null.
const char* text(const std::string& word) {
    return word == kNull ? nullptr : word.c_str();
}

std::string q(const std::string& word) {
    return KXSandboxHost::quoted(word);
}

/// The four strings of a copy as the record shows them: quoted words, stars first.
std::string cloudWords(const cb::CloudCopy& c) {
    // With four words the joined text is sure to begin with a space, which substr(1) takes off
    // because runHost() puts its own separator before a result.
    return quotedWords({c.stars, c.stages, c.levels, c.powerups}).substr(1);
}

/// One thing a script may call: its parameters (those in `numbers` are whole numbers) and
/// what it does with words already checked. A call that returns text gives it as the record
/// shows it (quoted words).
struct Call {
    const char* name;
    // Shown in usage messages, and their number is the exact count of arguments the call takes.
    std::vector<const char*> params;
    // Zero-based positions in params. For saveSingleLevelData {1} marks STAGE, while DATA stays
    // free text.
    std::vector<int> numbers;
    // Decides when runHost() writes its line: before the call when false, after it and with the
    // result when true.
    bool returns;
    // Gets the arguments without the call's own name, so a[0] matches params[0].
    std::function<std::string(const Args&)> run;
};

std::string usage(const char* command, const Call& call) {
    std::string out = std::string(command) + " " + call.name;
    for (const char* p : call.params) out += std::string(" ") + p;
    return out;
}

/// "" when `args` fit `call`, else why they do not.
std::string check(const char* command, const Call& call, const Args& args) {
    // The count is settled before the loop below, which indexes args by the positions in numbers
    // and relies on those positions existing.
    const std::size_t want = call.params.size();
    if (args.size() != want)
        return std::string(command) + " " + call.name + " takes " + std::to_string(want) +
               (want == 1 ? " argument" : " arguments") + ", not " + std::to_string(args.size()) +
               "; usage: " + usage(command, call);
    for (const int i : call.numbers) {
        const auto v = ScriptValue::integer(args[static_cast<std::size_t>(i)]);
        // The parsed value is wider than int, so the range is tested here, before number() narrows
        // it: 2147483647 passes and 2147483648 is refused. The message counts arguments from 1,
        // hence i + 1.
        if (!v || *v < INT_MIN || *v > INT_MAX)
            return "argument " + std::to_string(i + 1) + " of " + command + " " + call.name +
                   " ('" + args[static_cast<std::size_t>(i)] + "') should be a whole number; " +
                   "usage: " + usage(command, call);
    }
    return {};
}

/// Finds and checks the call a line names; "" with `found` set, else why not.
std::string pick(const char* command, const std::vector<Call>& calls, const Args& args,
                 const Call*& found) {
    if (args.empty()) return std::string("usage: ") + command + " NAME [ARGS...]";
    for (const auto& call : calls) {
        if (args[0] != call.name) continue;
        // Set before the arguments are checked, so found may be non-null even when an error comes
        // back. Callers go by the returned text, not by the pointer. It points into a static table
        // and stays valid after this returns.
        found = &call;
        return check(command, call, Args(args.begin() + 1, args.end()));
    }
    // Reached when no name matched exactly, case included. The message lists the whole table in
    // its own order, so a new entry shows up here without further work.
    std::string known;
    for (const auto& call : calls) known += (known.empty() ? "" : ", ") + std::string(call.name);
    return std::string(command) + ": unknown " +
           (std::string(command) == "host" ? "host callback" : "request") + " '" + args[0] +
           "'; known: " + known;
}

// Lets a call without a result fit Call::run. The empty string is not written anywhere: entries
// built with this have returns set to false, and runAsk() ignores results.
std::string none(std::function<void()> f) {
    f();
    return {};
}

// Built on first use and kept until the program ends, which is what lets pick() hand out pointers
// to its entries. In each entry, a position read with number() must be listed in numbers, and
// returns must be true exactly when run yields text for the record.
const std::vector<Call>& hostCalls() {
    using A = const Args&;
    static const std::vector<Call> calls = {
        {"onFacebookSignin",
         {"FLAG"},
         {0},
         false,
         [](A a) { return none([&] { cb::onFacebookSignin(number(a[0])); }); }},
        {"onFacebookSignout",
         {"FLAG"},
         {0},
         false,
         [](A a) { return none([&] { cb::onFacebookSignout(number(a[0])); }); }},
        {"onFriendListAchieved",
         {"IDS", "NAMES"},
         {},
         false,
         [](A a) { return none([&] { cb::onFriendListAchieved(text(a[0]), text(a[1])); }); }},
        {"productPurchased",
         {"ID"},
         {},
         false,
         [](A a) { return none([&] { cb::productPurchased(text(a[0])); }); }},
        {"productPurchasedWithOrder",
         {"ID", "ORDER"},
         {},
         false,
         [](A a) { return none([&] { cb::productPurchasedWithOrder(text(a[0]), text(a[1])); }); }},
        {"productPurchaseFailed",
         {},
         {},
         false,
         [](A) { return none([] { cb::productPurchaseFailed(); }); }},
        {"onRequestSent",
         {"STATUS"},
         {0},
         false,
         [](A a) { return none([&] { cb::onRequestSent(number(a[0])); }); }},
        {"onRequestListAchieved",
         {"IDS", "NAMES"},
         {},
         false,
         [](A a) { return none([&] { cb::onRequestListAchieved(text(a[0]), text(a[1])); }); }},
        {"onRequestAccepted",
         {"STATUS"},
         {0},
         false,
         [](A a) { return none([&] { cb::onRequestAccepted(number(a[0])); }); }},
        {"onAcceptedLivesAchieved",
         {"IDS", "NAMES"},
         {},
         false,
         [](A a) { return none([&] { cb::onAcceptedLivesAchieved(text(a[0]), text(a[1])); }); }},
        {"onLivesUsed",
         {"STATUS"},
         {0},
         false,
         [](A a) { return none([&] { cb::onLivesUsed(number(a[0])); }); }},
        {"onStageResultsAchieved",
         {"FLAG", "ID", "NAME", "SCORE"},
         {0},
         false,
         [](A a) {
             return none([&] {
                 // SCORE goes through as text and is not listed in numbers, so a script may pass
                 // something that is not a number, or <null>.
                 cb::onStageResultsAchieved(number(a[0]), text(a[1]), text(a[2]), text(a[3]));
             });
         }},
        {"onLevelResultsAchieved",
         {"FLAG", "ID", "NAME", "SCORE"},
         {0},
         false,
         [](A a) {
             return none([&] {
                 cb::onLevelResultsAchieved(number(a[0]), text(a[1]), text(a[2]), text(a[3]));
             });
         }},
        {"onImageDownloaed",
         {"PATH"},
         {},
         false,
         [](A a) { return none([&] { cb::onImageDownloaed(text(a[0])); }); }},
        // The progress exchange: what a getter returns is recorded after " -> ".
        {"getStageString", {}, {}, true, [](A) { return q(cb::getStageString()); }},
        {"getStarsString", {}, {}, true, [](A) { return q(cb::getStarsString()); }},
        {"getLevelString", {}, {}, true, [](A) { return q(cb::getLevelString()); }},
        {"getPowerupString", {}, {}, true, [](A) { return q(cb::getPowerupString()); }},
        {"getSingleLevelString",
         {"STAGE"},
         {0},
         true,
         [](A a) { return q(cb::getSingleLevelString(number(a[0]))); }},
        {"saveSingleLevelData",
         {"DATA", "STAGE"},
         {1},
         false,
         [](A a) { return none([&] { cb::saveSingleLevelData(text(a[0]), number(a[1])); }); }},
        {"saveUserStars",
         {"DATA"},
         {},
         false,
         [](A a) { return none([&] { cb::saveUserStars(text(a[0])); }); }},
        {"saveLevelData",
         {"DATA"},
         {},
         false,
         [](A a) { return none([&] { cb::saveLevelData(text(a[0])); }); }},
        {"saveStageData",
         {"DATA"},
         {},
         false,
         [](A a) { return none([&] { cb::saveStageData(text(a[0])); }); }},
        {"savePowerupData",
         {"DATA"},
         {},
         false,
         [](A a) { return none([&] { cb::savePowerupData(text(a[0])); }); }},
        {"getBestStars", {"CLOUD"}, {}, true, [](A a) { return q(cb::getBestStars(text(a[0]))); }},
        {"getBestStages",
         {"CLOUD"},
         {},
         true,
         [](A a) { return q(cb::getBestStages(text(a[0]))); }},
        {"getBestLevels",
         {"CLOUD"},
         {},
         true,
         [](A a) { return q(cb::getBestLevels(text(a[0]))); }},
        {"getBestPowerups",
         {"CLOUD"},
         {},
         true,
         [](A a) { return q(cb::getBestPowerups(text(a[0]))); }},
        {"progressForCloud", {}, {}, true, [](A) { return cloudWords(cb::progressForCloud()); }},
        {"mergeCloudCopy",
         {"STARS", "STAGES", "LEVELS", "POWERUPS"},
         {},
         true,
         [](A a) {
             // These words are passed as strings and not through text(), so <null> arrives here as
             // those six characters, not as a null pointer.
             return cloudWords(cb::mergeCloudCopy({a[0], a[1], a[2], a[3]}));
         }},
    };
    return calls;
}

// The one scripting in force, which the registered commands reach; none once it has ended.
HostScripting* active = nullptr;
// Borrowed from the standIn_ of the object in active, and set and cleared together with it. The
// entries of requests() read it at the moment of the call, so their static table can serve a later
// HostScripting as well.
HostScripting::StandIn* activeStandIn = nullptr;

}  // namespace

/// The screen a script asks through: it writes every reply down in host.txt.
class HostScripting::StandIn : public KXSocialAPIDelegate {
public:
    // Only the outcome is recorded; the strings that come with a sign-in are left out of the line.
    void onfacebookSignedIn(bool ok, const char*, const char*, const char*, const char*,
                            const char*) override {
        say("onfacebookSignedIn", ok);
    }
    void onfacebookSignOut(bool ok) override { say("onfacebookSignOut", ok); }
    void onFriendListAchieved(bool ok, const Args& ids, const Args& names) override {
        say("onFriendListAchieved", ok, list(ids, names));
    }
    void onRequestListAchieved(bool ok, const Args& ids, const Args& names) override {
        say("onRequestListAchieved", ok, list(ids, names));
    }
    void onRequestsSent(bool ok) override { say("onRequestsSent", ok); }
    void onAcceptLifeRequest(bool ok) override { say("onAcceptLifeRequest", ok); }
    void onAcceptedLives(bool ok, const Args& ids, const Args& names) override {
        say("onAcceptedLives", ok, list(ids, names));
    }
    void onLivesUsed(bool ok) override { say("onLivesUsed", ok); }
    void onProductPurchasedWithOrder(bool ok, const char* id, const char* order) override {
        say("onProductPurchasedWithOrder", ok, quotedWords({id, order}));
    }
    void onStageResultsAchieved(bool ok, const char* id, const char* name,
                                const char* score) override {
        say("onStageResultsAchieved", ok, quotedWords({id, name, score}));
    }
    void onLevelResultsAchieved(bool ok, const char* id, const char* name,
                                const char* score) override {
        say("onLevelResultsAchieved", ok, quotedWords({id, name, score}));
    }
    void onImageDownloaded(const char* path) override {
        // This reply has no success flag, so it bypasses say() and its line carries neither ok nor
        // failed.
        record("screen onImageDownloaded" + quotedWords({path}));
    }

private:
    // Gives two quoted words however many people are listed: the ids joined into one, then the
    // names joined the same way.
    static std::string list(const Args& ids, const Args& names) {
        return quotedWords(
            {KXSocialAPIController::joinIds(ids), KXSocialAPIController::joinIds(names)});
    }
    // A successful onLivesUsed gives "screen onLivesUsed ok", and a failed one ends in "failed".
    // The rest must bring its own leading space, as the output of quotedWords() does.
    static void say(const char* reply, bool ok, const std::string& rest = {}) {
        record(std::string("screen ") + reply + (ok ? " ok" : " failed") + rest);
    }
};

namespace {

const std::vector<Call>& requests() {
    using A = const Args&;
    // The entries below capture this by value. They live in a static table that outlasts this
    // function call, so a reference to the local would dangle.
    auto ids = [](const std::string& w) { return KXSocialAPIController::splitList(w); };
    // Requests name the stand-in as the screen waiting; the rest leave the delegate alone.
    static const std::vector<Call> calls = {
        {"facebookSign",
         {},
         {},
         false,
         [](A) { return none([] { social()->facebookSign(activeStandIn); }); }},
        {"facebookSignout",
         {},
         {},
         false,
         [](A) { return none([] { social()->facebookSignout(activeStandIn); }); }},
        {"getFriendList",
         {},
         {},
         false,
         [](A) { return none([] { social()->getFriendList(activeStandIn); }); }},
        {"sendFriendRequest",
         {"IDS"},
         {},
         false,
         [ids](A a) {
             // The script gives a single IDS word, and the list split from it fills both list
             // parameters.
             return none([&] { social()->sendFriendRequest(ids(a[0]), ids(a[0]), activeStandIn); });
         }},
        {"getLifeRequset",
         {},
         {},
         false,
         [](A) { return none([] { social()->getLifeRequset(activeStandIn); }); }},
        {"acceptLifeRequest",
         {"IDS"},
         {},
         false,
         [ids](A a) {
             return none([&] { social()->acceptLifeRequest(ids(a[0]), activeStandIn); });
         }},
        {"getAcceptedLives",
         {},
         {},
         false,
         [](A) { return none([] { social()->getAcceptedLives(activeStandIn); }); }},
        {"usedLivesFromUsers",
         {"IDS"},
         {},
         false,
         [ids](A a) {
             return none([&] { social()->usedLivesFromUsers(ids(a[0]), activeStandIn); });
         }},
        {"getResultsForStage",
         {"STAGE"},
         {0},
         false,
         [](A a) {
             return none([&] { social()->getResultsForStage(number(a[0]), activeStandIn); });
         }},
        {"getResultsForLevel",
         {"LEVEL", "STAGE"},
         {0, 1},
         false,
         [](A a) {
             return none(
                 [&] { social()->getResultsForLevel(number(a[0]), number(a[1]), activeStandIn); });
         }},
        {"purchaseProductWithID",
         {"ID"},
         {},
         false,
         [](A a) {
             // Passing the word through text() lets a script ask for a purchase with a null ID by
             // writing <null>.
             return none([&] { social()->purchaseProductWithID(text(a[0]), activeStandIn); });
         }},
        {"updateDataOnParse",
         {},
         {},
         false,
         [](A) { return none([] { social()->updateDataOnParse(); }); }},
        {"showProgress", {}, {}, false, [](A) { return none([] { social()->showProgress(); }); }},
        {"removePorgress",
         {},
         {},
         false,
         [](A) { return none([] { social()->removePorgress(); }); }},
        {"vibrateForTime",
         {"SECONDS"},
         {0},
         false,
         [](A a) { return none([&] { social()->vibrateForTime(number(a[0])); }); }},
        {"showAdd", {}, {}, false, [](A) { return none([] { social()->showAdd(); }); }},
        {"loadIAPProducts",
         {},
         {},
         false,
         [](A) { return none([] { social()->loadIAPProducts(); }); }},
    };
    return calls;
}

std::string runHost(const Args& args) {
    const Call* call = nullptr;
    // An empty answer from pick() guarantees that call is set, so it can be dereferenced from here
    // on.
    if (auto why = pick("host", hostCalls(), args, call); !why.empty()) return why;
    // Kept in a local because the pointers text() makes during the call point into these strings.
    const Args words(args.begin() + 1, args.end());
    const std::string line = std::string("host ") + call->name + quotedWords(words);
    // A reply is written down before the screen it reaches writes its own line.
    if (!call->returns) record(line);
    const std::string result = call->run(words);
    // A result belongs on the same line as its call, so this line has to wait until the call is
    // done. Lines the call itself causes therefore come before it.
    if (call->returns) record(line + " -> " + result);
    return {};
}

std::string runHostMode(const Args& args) {
    auto* host = sandbox();
    if (!host) return "the host is not the sandbox host";
    const std::string& mode = args.at(0);
    // Each pair of modes drives one switch, and the comparison picks its value: "answers" sets
    // never-answers to false. The two switches are separate, so purchases-fail leaves the
    // answering mode as it was.
    if (mode == "never-answers" || mode == "answers")
        host->setNeverAnswers(mode == "never-answers");
    else if (mode == "purchases-fail" || mode == "purchases-succeed")
        host->setPurchasesFail(mode == "purchases-fail");
    else
        return "unknown host mode '" + mode + "'";
    engine::logVerbose("replay: the sandbox host %s from now on", mode.c_str());
    // Written after the mode has been applied; an unknown mode returns earlier and leaves no line.
    record("host-mode " + mode);
    return {};
}

// The request gets no line here. What a script can see of it are the "screen" lines StandIn writes
// when a reply comes, so an empty return means the request was made, not that it was answered.
std::string runAsk(const Args& args) {
    const Call* call = nullptr;
    if (auto why = pick("ask", requests(), args, call); !why.empty()) return why;
    call->run(Args(args.begin() + 1, args.end()));
    return {};
}

// How many of the latest lines a failed expect-host shows.
constexpr std::size_t kLinesShown = 6;

// Tests the start of each line and not its middle: "screen onLivesUsed" accepts both the ok and
// the failed line, while "onLivesUsed" alone accepts neither. The search covers the whole list, so
// a line from an earlier step satisfies it too.
std::string runExpectHost(const Args& args) {
    auto* host = sandbox();
    if (!host) return "the host is not the sandbox host";
    const std::string& text = args.at(0);
    const auto& lines = host->getCalls();
    for (const auto& line : lines)
        if (line.rfind(text, 0) == 0) return {};
    std::string latest;
    // The comparison keeps the unsigned subtraction from wrapping on a short list. With 10 lines
    // the loop starts at 4 and shows the last six; with 4 lines it starts at 0 and shows them all.
    const std::size_t from = lines.size() > kLinesShown ? lines.size() - kLinesShown : 0;
    for (std::size_t i = from; i < lines.size(); ++i)
        latest += (latest.empty() ? "" : ", ") + KXSandboxHost::quoted(lines[i]);
    return "no line of host.txt starts with " + KXSandboxHost::quoted(text) +
           "; the latest: " + (latest.empty() ? "none" : latest);
}

}  // namespace

// The constructor and destructor are defined in this file because the header only declares
// StandIn, and unique_ptr needs the complete type to destroy it.
HostScripting::HostScripting() : standIn_(std::make_unique<StandIn>()) {}

HostScripting::~HostScripting() {
    auto* controller = social();
    // A reply still on its way must not reach a screen that is gone.
    if (controller->getDelegate() == standIn_.get()) controller->nullifyDelegate();
    // Skipped when install() never ran, so a host that something else put in place stays.
    if (installed_) controller->setHost(nullptr);
    // If another HostScripting has been installed since, the pointers belong to that one and must
    // stay.
    if (active == this) {
        active = nullptr;
        activeStandIn = nullptr;
    }
}

void HostScripting::install(const std::string& folder, const std::string& server) {
    if (server.empty())
        social()->setHost(std::make_unique<KXSandboxHost>(folder));
    else
        social()->setHost(std::make_unique<KXOnlineHost>(server, folder));
    // The friends' pictures come over a real socket from the sandbox's server: each frame
    // that follows a request waits for its answer, so a run repeats exactly.
    engine::HttpClient::getInstance()->setLockstep(true);
    installed_ = true;
    active = this;
    activeStandIn = standIn_.get();
    auto* registry = engine::SceneRegistry::getInstance();
    registry->registerRecord("host.txt", [] {
        // The host is looked up at every reading, so the record follows whichever is in place. The
        // online host must be tested first, since sandbox() would return the one inside it. With
        // neither, as after the destructor, the controller's own list is used.
        if (auto* online = dynamic_cast<KXOnlineHost*>(social()->getHost()))
            return online->getCalls();
        auto* host = sandbox();
        return host ? host->getCalls() : social()->getHostCalls();
    });
    // The registry keeps these commands after this object is gone, so the wrapper captures just
    // the function pointer, never this, and tests active on every call.
    const auto guarded = [](std::string (*run)(const Args&)) {
        return [run](const Args& args) {
            return active ? run(args) : std::string("the host scripting has ended");
        };
    };
    registry->registerCommand("host", guarded(&runHost));
    registry->registerCommand("host-mode", guarded(&runHostMode));
    registry->registerCommand("ask", guarded(&runAsk));
    registry->registerCommand("expect-host", guarded(&runExpectHost));
}

}  // namespace replay
