// A job folder with every block of the screen services back in its start
// state, the terminal definitions of the tests, and a look at what the
// screen services queued or wrote.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "runtime/units.h"
#include "services/cards.h"
#include "services/screen.h"
#include "services/tests/job_folder.h"

// Sequences of the ANSI terminal, as the ANSI standard gives them.
namespace ansi {
inline const std::string kEsc = "\x1b";
inline const std::string kHome = kEsc + "[H";
inline const std::string kClear = kEsc + "[2J";
inline const std::string kClearToEnd = kEsc + "[K";
inline const std::string kBackspace = "\b";
inline const std::string kReturn = "\r";
inline const std::string kLineFeed = kEsc + "D";
inline const std::string kBlink = kEsc + "[5m";
inline const std::string kEndBlink = kEsc + "[25m";
inline const std::string kBold = kEsc + "[1m";
inline const std::string kEndBold = kEsc + "[22m";
inline const std::string kReverse = kEsc + "[7m";
inline const std::string kEndReverse = kEsc + "[27m";
inline const std::string kUnderline = kEsc + "[4m";
inline const std::string kEndUnderline = kEsc + "[24m";
inline const std::string kReset = kEsc + "[0m";
}  // namespace ansi

inline std::string times(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}
inline std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// A file shipped with the screen programs.
inline std::string shipped(const std::string& name) {
    return testkit::read_file(std::string(SUITE_SOURCE_DIR) + "/data/screen/" + name);
}

// The screen services' blocks in their start state.
inline void reset_screen_blocks() {
    svc::TERMCM = {};
    svc::TSEQCM = {};
    svc::SBUFCM = {};
}

class ScreenFolder : public JobFolder {
protected:
    void SetUp() override {
        JobFolder::SetUp();
        reset_blocks();
    }

    // The screen services' and the card reader's blocks in their start state.
    static void reset_blocks() {
        reset_screen_blocks();
        svc::VOCBCM = {};
        svc::PARSCM = {};
    }

    // Starts as a screen program does, with the shipped "SCREEN.CMD" and the
    // given definition as the file TERMINAL (none when empty).
    void define(const std::string& definition) {
        put("SCREEN.CMD", shipped("SCREEN.CMD"));
        if (!definition.empty()) put("TERMINAL", definition);
        svc::SETCHN(5, 6, 12, 15);
        svc::PRSNIT(15, 0, false, 6, 1, 2, 3);
        svc::CMNDIN(6, 15, "SCREEN.CMD");
        svc::OPNTRM(5, 6, 12, 15);
        ASSERT_FALSE(rt::is_open(15));
    }

    // What waits in the screen buffer; the buffer is emptied.
    static std::string take() {
        std::string queued(svc::SBUFCM.text.data(), static_cast<std::size_t>(svc::SBUFCM.count));
        svc::SBUFCM.count = 0;
        return queued;
    }

    // The characters of a defined sequence.
    static std::string sequence(std::int16_t slot) {
        if (slot == 0) return "<none>";
        const int last = static_cast<unsigned char>(svc::TSEQCM.pool[slot - 1]);
        return std::string(svc::TSEQCM.pool.data() + slot, static_cast<std::size_t>(last - slot));
    }
};

// Standard output into a file while it lives; finish() gives what was written.
class CapturedOutput {
public:
    explicit CapturedOutput(const std::string& path) : path_(path) {
        EXPECT_EQ(rt::flush_all(), rt::IOS_OK);
        std::fflush(stdout);
        file_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        saved_ = ::dup(STDOUT_FILENO);
        ::dup2(file_, STDOUT_FILENO);
    }
    ~CapturedOutput() { restore(); }
    std::string finish() {
        restore();
        return testkit::read_file(path_);
    }

private:
    void restore() {
        if (saved_ < 0) return;
        EXPECT_EQ(rt::flush_all(), rt::IOS_OK);
        std::fflush(stdout);
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
        ::close(file_);
        saved_ = -1;
    }
    std::string path_;
    int file_ = -1;
    int saved_ = -1;
};

// What the screen services write, captured into a file while it lives.
class CapturedScreen {
public:
    explicit CapturedScreen(std::string path) : path_(std::move(path)) { start(); }
    // What they wrote since the last look, their buffer dumped first; the
    // capture goes on.
    std::string take() {
        svc::DMPBUF();
        const std::string shown = output_->finish();
        start();
        return shown;
    }
    // What they wrote since the last look; the capture ends.
    std::string finish() { return output_ ? std::exchange(output_, nullptr)->finish() : std::string(); }

private:
    void start() {
        output_.reset();
        output_ = std::make_unique<CapturedOutput>(path_);
    }
    std::string path_;
    std::unique_ptr<CapturedOutput> output_;
};
