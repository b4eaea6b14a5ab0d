#pragma once
// Every connection is a file descriptor; the usual soft limit of 1024 would cap the server
// (and a load tool) far below what it can hold.
namespace sl::backend {

// Raises the soft limit on open files towards `wanted` (at most the hard limit); answers the
// limit in force afterwards.
long raiseOpenFileLimit(long wanted);

}  // namespace sl::backend
