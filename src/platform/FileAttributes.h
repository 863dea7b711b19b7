// What a file carries besides its bytes (owner, group, permissions, extended
// attributes and with them the ACLs), handed from a file to its replacement.
#pragma once

// Gives the file open as to what the file open as from carries, so that the one can
// take the other's place: its owner and group, its extended attributes exactly (any
// that to has of its own, such as an ACL inherited from the folder, are removed), then
// its permission bits. False when any of it cannot be given; to is then unfinished.
bool CarryAttributes(int from, int to);
