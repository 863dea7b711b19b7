// The one shared state of the simulator: particles, parameters, view, run flags,
// file names, the record buffer and the file variables. Every module reads and writes
// these variables directly, on the one user-interface thread. Per-particle arrays are
// indexed 1..60 by particle number; element 0 is never used.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Files.h"
#include "platform/X87.h"

constexpr int MaxParticles = 60;
constexpr int RecordSize = 3776;

typedef Extended TParticleArray[MaxParticles + 1];
typedef int32_t TPixelArray[MaxParticles + 1];
typedef uint8_t TPresenceArray[MaxParticles + 1];

// The particle-set record, little-endian, laid out at the offsets of RecordLayout.
struct TTaonsRecord {
  uint8_t Bytes[RecordSize];
};

namespace RecordLayout {
constexpr int Parameters = 0;     // dt, A1..F2, 10 bytes each
constexpr int Reserved1 = 110;    // 2 bytes, never written by the packer
constexpr int X = 112, Y = 712, Z = 1312, Ux = 1912, Uy = 2512, Uz = 3112;
constexpr int Present = 3712;     // one byte per particle
constexpr int Reserved2 = 3772;   // 4 bytes, never written by the packer
}  // namespace RecordLayout

// In the module's declaration order.
extern uint8_t Stopped;
extern uint8_t ImageMode;
extern int32_t StepCount;
extern std::string LastFileName;
extern std::string CurrentFileName;
extern TParticleArray RotX, RotY, RotZ;
extern TParticleArray ViewX, ViewY, ViewZ;
extern TPixelArray ScreenX, ScreenY;
extern Extended PanX, PanY;
extern Extended DTeta, DPsi, DPhi;
extern Extended Teta, Psi, Phi;
extern Extended R11, R12, R13, R21, R22, R23, R31, R32, R33;
extern Extended Zoom;
extern int32_t ImageKind;
extern int32_t CenterX, CenterY;
extern int32_t ParticleCount;
extern Extended dt;
extern Extended A1, B1, C1, D1, F1;
extern Extended A2, B2, C2, D2, F2;
extern TParticleArray X, NewX, Y, NewY, Z, NewZ;
extern TParticleArray Ux, NewUx, Uy, NewUy, Uz, NewUz;
extern TPresenceArray Present;
extern TTaonsRecord FileBuffer;
extern TTypedFile DataFile;
extern TTextFile CommentFile;
extern TTextFile StartFile;

// Base raised to Exponent, exp(Exponent × ln Base); the exponent comes first.
inline Extended ExpPower(Extended Exponent, Extended Base) {
  Extended L = fpu::Ln(Base);
  Extended P = fpu::Mul(L, Exponent);
  return fpu::Exp(P);
}

// RotationMatrix := Rx(a) · Ry(b) · Rz(c), from the pending increments
// (DTeta, DPsi, DPhi) or from the accumulated view angles (Teta, Psi, Phi).
void BuildIncrementMatrix();
void BuildViewMatrix();

// The particle-set record: the state into FileBuffer and back (reserved bytes untouched).
void PackFileRecord();
void UnpackFileRecord();

// The comment file that goes with a particle-set file: the name without its last four
// characters (when it has four), followed by ".txt".
std::string CommentFileName(const std::string& dataFileName);
