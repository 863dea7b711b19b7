// The main window's creation: the start values of the shared state, the particle set
// named in the start file (or a built-in figure), its comment, the listing and fields.
#include "model/Figures.h"
#include "model/Global.h"
#include "model/Records.h"
#include "platform/Conversions.h"
#include "platform/Errors.h"
#include "ui/Main.h"

namespace {

void ShowSpiral() {
  BuildFigure();
  CurrentFileName = "ThetraSpiral";
}

}  // namespace

void TMainForm::FormCreate() {
  fpu::Clear();
  CenterX = static_cast<int32_t>(fpu::Round(fpu::Div(OuterWidth(), 2)));
  CenterY = static_cast<int32_t>(fpu::Round(fpu::Div(Pan->y(), 2)));
  Zoom = 120;
  DTeta = 0;
  DPsi = 0;
  DPhi = 0;
  ImageMode = 1;
  ParticleCount = 60;
  ImageKind = 1;
  BuildIncrementMatrix();

  StartFile.Assign(StartFilePath());
  if (StartFile.Reset() != 0) {
    CreateStartFileFolder();
    CheckIO(StartFile.Rewrite());
    CheckIO(StartFile.Close());
    ShowSpiral();
  } else {
    int code = StartFile.ReadLn(LastFileName);
    if (code != 0) {
      StartFile.Close();
      throw EInOutError(code);
    }
    CheckIO(StartFile.Close());
    if (LastFileName.empty()) {
      ShowSpiral();
    } else {
      ImageMode = 0;
      Go->setEnabled(true);
      CurrentFileName = LastFileName;
      FName->SetText(CurrentFileName);
      DataFile.Assign(CurrentFileName);
      if (DataFile.Reset(RecordSize) != 0) {
        BuildFigure();
        FName->SetText("The easy square");
      } else {
        code = DataFile.Read(&FileBuffer);
        if (code != 0) {
          DataFile.Close();
          throw EInOutError(code);
        }
        CheckIO(DataFile.Close());
        UnpackFileRecord();
        LoadComment();
      }
    }
  }

  PanStep = 5;
  ZoomStep = 3;
  AngleStep = 0.01L;
  FillListing();
  FillParameterFields();
  Stopped = 1;
  // The field shows the loaded time step; the engine uses this one until it is left.
  dt = 0.001L;
}
