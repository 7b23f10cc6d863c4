// What an open file does, through the Win32 handle calls: shared by the
// setup program's backend and the Windows packer's stand-in backend, which
// differ only in how a path is opened.
#include <algorithm>

#include "platform/file.h"
#include "platform/win32_internal.h"

namespace platform {
namespace {

HANDLE Handle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// The largest piece one ReadFile or WriteFile call moves.
constexpr size_t kChunk = 1u << 30;

}  // namespace

int64_t File::Read(void* buffer, size_t size) {
  if (!IsOpen()) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  auto* out = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < size) {
    DWORD got = 0;
    const auto want = static_cast<DWORD>(std::min(size - done, kChunk));
    if (!::ReadFile(Handle(handle_), out + done, want, &got, nullptr)) return -1;
    if (got == 0) break;
    done += got;
  }
  return static_cast<int64_t>(done);
}

bool File::Write(const void* data, size_t size) {
  if (!IsOpen()) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  const auto* in = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    DWORD put = 0;
    const auto want = static_cast<DWORD>(std::min(size - done, kChunk));
    if (!::WriteFile(Handle(handle_), in + done, want, &put, nullptr)) return false;
    if (put == 0) {
      ::SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    done += put;
  }
  return true;
}

int64_t File::Seek(int64_t offset, SeekOrigin origin) {
  if (!IsOpen()) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  DWORD method = FILE_BEGIN;
  if (origin == SeekOrigin::kCurrent) method = FILE_CURRENT;
  if (origin == SeekOrigin::kEnd) method = FILE_END;
  LARGE_INTEGER distance{};
  distance.QuadPart = offset;
  LARGE_INTEGER position{};
  if (!::SetFilePointerEx(Handle(handle_), distance, &position, method)) return -1;
  return position.QuadPart;
}

int64_t File::Size() {
  if (!IsOpen()) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(Handle(handle_), &size)) return -1;
  return size.QuadPart;
}

void File::Close() {
  if (IsOpen()) ::CloseHandle(Handle(handle_));
  handle_ = -1;
}

}  // namespace platform
