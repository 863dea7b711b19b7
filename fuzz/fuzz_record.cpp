// The record read and unpack from any bytes of any length: a file of 3776 bytes or more
// loads and packs back bit for bit; a shorter one fails with 100, leaves its bytes at
// the start of the buffer and changes no state.
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "model/Global.h"
#include "model/Records.h"
#include "platform/Errors.h"

namespace {

// Every variable a load may write, as bytes.
std::string State() {
  std::string s;
  auto add = [&s](const void* p, size_t n) { s.append(static_cast<const char*>(p), n); };
  for (Extended* p : {&dt, &A1, &B1, &C1, &D1, &F1, &A2, &B2, &C2, &D2, &F2}) add(p, 10);
  for (TParticleArray* a : {&X, &Y, &Z, &Ux, &Uy, &Uz, &NewX, &NewY, &NewZ, &NewUx, &NewUy, &NewUz, &ViewX, &ViewY, &ViewZ})
    for (int i = 1; i <= MaxParticles; ++i) add(&(*a)[i], 10);
  add(Present + 1, MaxParticles);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ParticleCount = MaxParticles;
  const std::string name = ScratchFile("set.tvx");
  WriteFixture(name, data, size);
  const std::string before = State();
  std::string buffer(reinterpret_cast<const char*>(FileBuffer.Bytes), RecordSize);
  try {
    ReadRecordFile(name);
    FUZZ_CHECK(size >= static_cast<size_t>(RecordSize));
  } catch (const EInOutError& e) {
    FUZZ_CHECK(size < static_cast<size_t>(RecordSize) && e.ErrorCode == 100);
    buffer.replace(0, size, reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(std::memcmp(FileBuffer.Bytes, buffer.data(), RecordSize) == 0);
    FUZZ_CHECK(State() == before);
    return 0;
  }
  FUZZ_CHECK(std::memcmp(FileBuffer.Bytes, data, RecordSize) == 0);
  UnpackFileRecord();
  for (int i = 1; i <= MaxParticles; ++i) {
    FUZZ_CHECK(std::memcmp(&NewX[i], &X[i], 10) == 0 && std::memcmp(&ViewZ[i], &Z[i], 10) == 0);
    FUZZ_CHECK(std::memcmp(&NewUz[i], &Uz[i], 10) == 0);
  }
  std::memset(FileBuffer.Bytes, 0, 110);
  std::memset(FileBuffer.Bytes + 112, 0, RecordSize - 112 - 4);
  PackFileRecord();
  FUZZ_CHECK(std::memcmp(FileBuffer.Bytes, data, RecordSize) == 0);
  return 0;
}
