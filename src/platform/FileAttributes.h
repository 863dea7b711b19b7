// What a file carries besides its bytes (inode flags, owner, group, permissions,
// extended attributes and with them the ACLs), handed from a file to its replacement.
#pragma once

// Gives the file open as `to` all that the file open as `from` carries, so that it can
// take that file's place: the inode flags a user sets, the owner and group, exactly the extended attributes (those
// `to` has of its own, such as an ACL inherited from its folder, are removed), then the
// permission bits. False when any of it cannot be given; `to` is then unfinished.
bool CarryAttributes(int from, int to);
