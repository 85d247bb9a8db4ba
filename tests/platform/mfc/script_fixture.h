// Runs the code of a test under the script driver: the script is given as
// text and the transcript read back as text.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <mfc/frontend.h>

class ScriptRun {
public:
    explicit ScriptRun(std::string script) : script_(std::move(script) + "\n")
    {
        in_ = fmemopen(script_.data(), script_.size(), "r");
        out_ = open_memstream(&buffer_, &length_);
        driver_ = mfc::makeScriptDriver(in_, out_);
        mfc::setFrontEnd(driver_.get());
        mfc::routeMessageBoxes(true);
    }
    ~ScriptRun()
    {
        mfc::routeMessageBoxes(false);
        mfc::setFrontEnd(nullptr);
        driver_.reset();
        std::fclose(in_);
        std::fclose(out_);
        std::free(buffer_);
    }
    ScriptRun(const ScriptRun &) = delete;
    ScriptRun &operator=(const ScriptRun &) = delete;

    std::string transcript()
    {
        std::fflush(out_);
        return std::string(buffer_, length_);
    }

private:
    std::string script_;
    std::FILE *in_ = nullptr;
    std::FILE *out_ = nullptr;
    char *buffer_ = nullptr;
    size_t length_ = 0;
    std::unique_ptr<mfc::FrontEnd> driver_;
};
