// The copy of a file's old bytes that a save writing over the file itself keeps until
// the new bytes are on the disk: whenever such a save is stopped, the name holds the
// old or the whole new bytes, or the copy holds the old ones whole, and its name says
// which file they belong to.
//
// The copy lies beside the file, as "<name>.tolvo-recovery", where its folder takes a
// new file; else in the user's state folder ($XDG_STATE_HOME/tolvo, or
// ~/.local/state/tolvo), named after the file's whole path with "%" written "%25" and
// "/" written "%2F", and the same ending. A copy left by an earlier save that was
// stopped may hold the only old bytes of that save, so it is never replaced: the next
// copy of the same file takes the ending "-2", and so on up to "-9". A copy appears
// under its name only whole and on the disk, and only its saver may read it.
#pragma once

#include <string>

class TRecoveryCopy {
 public:
  TRecoveryCopy() = default;
  ~TRecoveryCopy();  // the copy stays unless it was removed
  TRecoveryCopy(const TRecoveryCopy&) = delete;
  TRecoveryCopy& operator=(const TRecoveryCopy&) = delete;

  // Puts the bytes in a copy for the file at `target`. 0 when the copy is made; where
  // none is, EMFILE or ENFILE when a place found no descriptor free (a copy can be
  // made once one is), else -1: no copy can be made anywhere.
  int Make(const std::string& target, const std::string& bytes);
  // Removes the copy, once the file holds its new bytes or its old ones again.
  void Remove();

 private:
  int MakeIn(int folder, const std::string& name, const std::string& bytes);

  int folder_ = -1;   // the copy's folder
  std::string name_;  // its name there, while there is a copy
};
