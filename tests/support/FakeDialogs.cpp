/*
 * Stands in for the dialog host: it answers dialogs from queues set up by the test and records
 * every text and starting name. The constructor installs the object and the destructor uninstalls
 * it.
 */
#include "support/FakeDialogs.h"

namespace {

bool Answer(std::deque<std::optional<std::string>>& answers, std::vector<std::string>& starts,
            std::string& fileName) {
  // The starting name is recorded even when the dialog is cancelled; on a cancel, fileName is left
  // unchanged.
  starts.push_back(fileName);
  if (answers.empty()) return false;
  std::optional<std::string> answer = answers.front();
  answers.pop_front();
  if (!answer) return false;
  fileName = *answer;
  return true;
}

}  // namespace

// The fake is installed as the dialog host for as long as the object lives.
TFakeDialogs::TFakeDialogs() { SetDialogs(this); }
TFakeDialogs::~TFakeDialogs() { SetDialogs(nullptr); }

bool TFakeDialogs::OpenFile(QWidget*, std::string& fileName) {
  return Answer(OpenAnswers, OpenStarts, fileName);
}

bool TFakeDialogs::SaveFile(QWidget*, std::string& fileName) {
  return Answer(SaveAnswers, SaveStarts, fileName);
}

void TFakeDialogs::Information(const std::string& text) { Informations.push_back(text); }

bool TFakeDialogs::Confirm(const std::string& text) {
  Confirms.push_back(text);
  if (ConfirmAnswers.empty()) return false;
  bool yes = ConfirmAnswers.front();
  ConfirmAnswers.pop_front();
  return yes;
}

void TFakeDialogs::Error(const std::string& text) {
  Errors.push_back(text);
  // OnError runs after the text is recorded, so it can already see the message in Errors.
  if (OnError) OnError();
}
