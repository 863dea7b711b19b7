// The edition build carries the standard build's value editor: New shows it, and its
// OK writes the set and the start file, which both builds read.
#include <gtest/gtest.h>

#include "editor/Edit.h"
#include "model/Global.h"
#include "platform/Files.h"
#include "support/EditorTest.h"
#include "support/FakeDialogs.h"
#include "support/FileFixtures.h"
#include "support/WindowTest.h"
#include "ui/Main.h"

namespace {

TEST(EditionEditor, NewShowsTheEditorAndItsOKSavesTheSet) {
  TFakeDialogs dialogs;
  const std::string folder = FreshFolder();
  CreateWindows(folder);
  EXPECT_EQ(MainForm->windowTitle(), "Tolvo - Korvane");
  const std::string file = folder + "/edition.tvx";
  dialogs.SaveAnswers.push_back(file);
  const int result = RunNew([] {
    EXPECT_EQ(EditDlg->windowTitle(), " Editing of gravon's or taon's values");
    EXPECT_EQ(EditDlg->DaonsTable->Cell(0, 0), "Gravons");
    EditDlg->EditA2->SetText("3.5");
    EditDlg->OKBtn->click();
  });
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(dialogs.Errors.empty());
  EXPECT_EQ(A2, 3.5L);
  EXPECT_EQ(ReadBytes(file).size(), 3776u);
  EXPECT_EQ(ReadBytes(StartFilePath()), file);
  EXPECT_EQ(MainForm->FName->Text(), file);
  ResetSharedState();
}

}  // namespace
