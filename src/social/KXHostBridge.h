#pragma once

#include <string>
#include <vector>

/// What the game may ask of the host layer: one call per host method, none of which answers
/// at once. Replies come later through KXSocialAPIController's reply entry points, carrying back
/// the `token` the request was made with, so the controller can tell a late reply from a current
/// one. A host binding that cannot keep tokens passes back the last one it got for that call.
class KXHostBridge {
public:
    virtual ~KXHostBridge() = default;

    virtual void facebookSignin(unsigned token) = 0;
    virtual void facebookSignout(unsigned token) = 0;
    virtual void getUserFriends(unsigned token) = 0;
    /// `ids` are social-network ids joined by single commas.
    virtual void sendLifeRequest(const std::string& ids, unsigned token) = 0;
    virtual void getLifeRequests(unsigned token) = 0;
    virtual void acceptLifeRequest(const std::string& ids, unsigned token) = 0;
    virtual void getAcceptedLives(unsigned token) = 0;
    virtual void userUsedLives(const std::string& ids, unsigned token) = 0;
    virtual void getStageResults(int stage, unsigned token) = 0;
    /// Stage and level as decimal text, stage first.
    virtual void getLevelResults(const std::string& stage, const std::string& level,
                                 unsigned token) = 0;
    virtual void purchaseProducts(const std::string& productId, unsigned token) = 0;

    // No reply is awaited for these.
    virtual void updateDataOnParse() = 0;
    virtual void showProgress() = 0;
    virtual void removePorgress() = 0;
    virtual void vibrateForTime(int seconds) = 0;
    virtual void showInterstitial() = 0;
    virtual void loadProducts() = 0;
    /// The sign-in flag the host's sign-in and sign-out replies stored.
    virtual bool isUserLoggedIn();
};

/// The host the game has until a real one is installed: it only records each call as a line
/// ("vibrateForTime 1", "getLevelResults 2 5"), which tests and the replay tool's host.txt read,
/// and never replies.
class KXRecordingHost : public KXHostBridge {
public:
    void facebookSignin(unsigned token) override { record("facebookSignin", token); }
    void facebookSignout(unsigned token) override { record("facebookSignout", token); }
    void getUserFriends(unsigned token) override { record("getUserFriends", token); }
    void sendLifeRequest(const std::string& ids, unsigned token) override {
        record("sendLifeRequest " + ids, token);
    }
    void getLifeRequests(unsigned token) override { record("getLifeRequests", token); }
    void acceptLifeRequest(const std::string& ids, unsigned token) override {
        record("acceptLifeRequest " + ids, token);
    }
    void getAcceptedLives(unsigned token) override { record("getAcceptedLives", token); }
    void userUsedLives(const std::string& ids, unsigned token) override {
        record("userUsedLives " + ids, token);
    }
    void getStageResults(int stage, unsigned token) override {
        record("getStageResults " + std::to_string(stage), token);
    }
    void getLevelResults(const std::string& stage, const std::string& level,
                         unsigned token) override {
        record("getLevelResults " + stage + " " + level, token);
    }
    void purchaseProducts(const std::string& productId, unsigned token) override {
        record("purchaseProducts " + productId, token);
    }
    void updateDataOnParse() override { record("updateDataOnParse"); }
    void showProgress() override { record("showProgress"); }
    void removePorgress() override { record("removePorgress"); }
    void vibrateForTime(int seconds) override {
        record("vibrateForTime " + std::to_string(seconds));
    }
    // Recorded under the level end's name for it, which the replays' host.txt already show.
    void showInterstitial() override { record("showAdd"); }
    void loadProducts() override { record("loadProducts"); }

    /// Calls so far, oldest first.
    const std::vector<std::string>& getCalls() const { return calls_; }
    void clear() { calls_.clear(); }
    /// The token of the latest request, so a test or a sandbox can answer it; 0 before any.
    unsigned getLastToken() const { return lastToken_; }

private:
    void record(std::string call, unsigned token = 0);

    std::vector<std::string> calls_;
    unsigned lastToken_ = 0;
};
