/*
 * Definitions of the shared simulator state that Global.h declares: view, rotation matrix,
 * particle arrays, parameters, record buffer and file variables, each used directly by every
 * module.
 */
#include "model/Global.h"

// Zero-filled at process start, as static storage is.
uint8_t Stopped;
uint8_t ImageMode;
int32_t StepCount;
std::string LastFileName;
std::string CurrentFileName;
TParticleArray RotX, RotY, RotZ;
TParticleArray ViewX, ViewY, ViewZ;
TPixelArray ScreenX, ScreenY;
Extended PanX, PanY;
Extended DTeta, DPsi, DPhi;
Extended Teta, Psi, Phi;
Extended R11, R12, R13, R21, R22, R23, R31, R32, R33;
Extended Zoom;
int32_t ImageKind;
int32_t CenterX, CenterY;
int32_t ParticleCount;
Extended dt;
Extended A1, B1, C1, D1, F1;
Extended A2, B2, C2, D2, F2;
TParticleArray X, NewX, Y, NewY, Z, NewZ;
TParticleArray Ux, NewUx, Uy, NewUy, Uz, NewUz;
TPresenceArray Present;
// The packer never writes the reserved bytes, so they stay zero until a read fills them, then keep
// that file's bytes.
TTaonsRecord FileBuffer;
TTypedFile DataFile;
TTextFile CommentFile;
TTextFile StartFile;
