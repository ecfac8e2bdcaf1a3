/*
 * Starts a private Xvfb server for the lifetime of one object and points DISPLAY at it. The
 * constructor picks a free display number, forks the server, waits for its socket and then changes
 * the environment. The destructor restores DISPLAY and stops the server. DISPLAY belongs to the
 * whole process, so objects must end in the reverse order of their making.
 */
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

/// An X server of its own (Xvfb), $DISPLAY pointing at it while it lives, with the keymap
/// setxkbmap sets on it: the player's desktop for the keymap's tests.
class XServer {
public:
    static bool canRun() {
        return std::system("command -v Xvfb >/dev/null && command -v setxkbmap >/dev/null") == 0;
    }

    XServer() {
        // A display no other server holds, so nobody else's keymap is touched.
        number_ = 90 + static_cast<int>(getpid() % 400);
        while (inUse(number_)) ++number_;
        display_ = ":" + std::to_string(number_);
        pid_ = fork();
        // In the child, execlp returns only on failure; _exit then ends it without running the
        // parent's exit handlers or flushing its copied buffers.
        if (pid_ == 0) {
            execlp("Xvfb", "Xvfb", display_.c_str(), "-nolisten", "tcp", "-noreset",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number_);
        // Polls for the socket up to 100 times, 50 ms apart, so about five seconds at most.
        for (int i = 0; i < 100 && access(socket.c_str(), F_OK) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (const char* before = std::getenv("DISPLAY")) saved_ = before;
        // Kept apart from saved_, so that an unset DISPLAY is unset again rather than left empty.
        hadDisplay_ = std::getenv("DISPLAY") != nullptr;
        setenv("DISPLAY", display_.c_str(), 1);
    }
    ~XServer() {
        if (hadDisplay_)
            setenv("DISPLAY", saved_.c_str(), 1);
        else
            unsetenv("DISPLAY");
        // A failed fork leaves -1, and kill(-1) would signal every process this one may signal.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool setKeymap(const std::string& layout, const std::string& variant) const {
        // Without a variant the option is left out; "ch" with "fr" ends in "ch -variant fr".
        const std::string command = "setxkbmap -display " + display_ + " " + layout +
                                    (variant.empty() ? "" : " -variant " + variant);
        return std::system(command.c_str()) == 0;
    }

private:
    static bool inUse(int number) {
        const std::string n = std::to_string(number);
        return access(("/tmp/.X11-unix/X" + n).c_str(), F_OK) == 0 ||
               access(("/tmp/.X" + n + "-lock").c_str(), F_OK) == 0;
    }

    int number_ = 0;
    std::string display_;
    std::string saved_;
    bool hadDisplay_ = false;
    pid_t pid_ = -1;
};
