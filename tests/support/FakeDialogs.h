// A dialog host for tests: answers the file dialogs and questions from queues and
// records every text shown. Installed for its lifetime.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/Dialogs.h"

class TFakeDialogs : public TDialogHost {
 public:
  TFakeDialogs();
  ~TFakeDialogs() override;

  // One answer per dialog shown: a file name chooses it, nullopt cancels. An empty
  // queue cancels.
  std::deque<std::optional<std::string>> OpenAnswers, SaveAnswers;
  std::deque<bool> ConfirmAnswers;  // empty queue: No

  std::vector<std::string> OpenStarts, SaveStarts;  // the name each dialog started from
  std::vector<std::string> Informations, Confirms, Errors;
  std::function<void()> OnError;  // runs when an error box would show

  bool OpenFile(QWidget* parent, std::string& fileName) override;
  bool SaveFile(QWidget* parent, std::string& fileName) override;
  void Information(const std::string& text) override;
  bool Confirm(const std::string& text) override;
  void Error(const std::string& text) override;
};
