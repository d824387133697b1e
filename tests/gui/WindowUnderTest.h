#pragma once

#include <memory>

#include "gui/MainFrame.h"
#include "gui/Prompts.h"
#include "GuiDriver.h"
#include "tests/support/TempDir.h"

namespace torv {

// A fresh main window per test case, with a folder of its own and the
// dialogs answered by the script. Mixed into a QTest class beside QObject:
// its init() opens, its cleanup() closes.
class WindowUnderTest {
protected:
    // False if the window did not become active.
    bool OpenWindow()
    {
        m_dir = std::make_unique<TempDir>();
        m_script = std::make_unique<PromptScript>();
        m_frame = std::make_unique<MainFrame>();
        return GuiDriver::ShowWindow(*m_frame);
    }

    // In the reverse order of opening: the window uses the script and the folder to its end.
    void CloseWindow()
    {
        m_frame.reset();
        m_script.reset();
        m_dir.reset();
    }

    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<PromptScript> m_script;
    std::unique_ptr<MainFrame> m_frame;
};

}  // namespace torv
