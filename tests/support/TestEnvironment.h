#pragma once

#include "platform/Prompt.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

// A test's own world: the settings store and the program folder in a temporary folder, message
// boxes recorded and answered from a queue (else by their default button), and the ending of the
// program recorded instead of done. One per test function or test case.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment &) = delete;
    TestEnvironment &operator=(const TestEnvironment &) = delete;

    QString folder() const { return m_dir.path(); }
    QString programFolder() const;
    QString settingsFolder() const;

    // Queue the answers of the next boxes.
    void answer(int result) { m_answers.append(result); }

    QList<platform::PromptRequest> prompts;  // every box shown, in order
    QList<int> endCalls;                      // the exit codes of every ending

private:
    QTemporaryDir m_dir;
    QList<int> m_answers;
};

// The default button of a box style, as the real box would return on Enter.
int defaultAnswer(int buttons);
