#include "crash_report.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

namespace pw::test {
namespace {

std::atomic<ULONGLONG> lastProgress{0};
HANDLE mainThread = nullptr;
int stallLimitMs = 0;

// Nothing here takes the loader's lock: the thread looked at may hold it
// (a program stalled in the loader does). A module is found by its memory
// and named by its export directory; the unwind tables are read from its
// image. A program's own executable has no export name: "exe".
struct Module {
  DWORD64 base = 0;
  const char* name = "?";
  const IMAGE_NT_HEADERS* headers = nullptr;
};

Module ModuleAt(DWORD64 address) {
  Module module;
  MEMORY_BASIC_INFORMATION memory{};
  if (!VirtualQuery(reinterpret_cast<void*>(address), &memory, sizeof memory) || memory.Type != MEM_IMAGE)
    return module;
  const auto* base = static_cast<const unsigned char*>(memory.AllocationBase);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return module;
  module.base = reinterpret_cast<DWORD64>(base);
  module.headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& exports = module.headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  module.name = "exe";
  if (exports.VirtualAddress && exports.Size)
    module.name = reinterpret_cast<const char*>(
        base + reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + exports.VirtualAddress)->Name);
  return module;
}

const RUNTIME_FUNCTION* FunctionAt(const Module& module, DWORD64 address) {
  if (!module.headers) return nullptr;
  const IMAGE_DATA_DIRECTORY& table = module.headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXCEPTION];
  const auto* functions = reinterpret_cast<const RUNTIME_FUNCTION*>(module.base + table.VirtualAddress);
  const DWORD rva = DWORD(address - module.base);
  size_t low = 0, high = table.Size / sizeof(RUNTIME_FUNCTION);
  while (low < high) {
    const size_t mid = (low + high) / 2;
    if (rva < functions[mid].BeginAddress) high = mid;
    else if (rva >= functions[mid].EndAddress) low = mid + 1;
    else return &functions[mid];
  }
  return nullptr;
}

// "module+0xRVA": scripts/test-windows.sh turns the frames of this build's own
// programs into function names and lines with addr2line.
void PrintStack(CONTEXT context) {
  for (int i = 0; i < 40 && context.Rip; ++i) {
    const Module module = ModuleAt(context.Rip);
    std::fprintf(stderr, "  #%-2d %s+0x%llx\n", i, module.name,
                 static_cast<unsigned long long>(context.Rip - module.base));
    const RUNTIME_FUNCTION* function = FunctionAt(module, context.Rip);
    if (!function) {
      // A leaf function keeps its return address on top of the stack.
      MEMORY_BASIC_INFORMATION stack{};
      if (!VirtualQuery(reinterpret_cast<void*>(context.Rsp), &stack, sizeof stack) || stack.State != MEM_COMMIT)
        break;
      context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
      context.Rsp += sizeof(DWORD64);
      continue;
    }
    void* handlerData = nullptr;
    DWORD64 establisher = 0;
    RtlVirtualUnwind(UNW_FLAG_NHANDLER, module.base, context.Rip, const_cast<RUNTIME_FUNCTION*>(function), &context,
                     &handlerData, &establisher, nullptr);
  }
  std::fflush(stderr);
}

LONG WINAPI Crashed(EXCEPTION_POINTERS* info) {
  std::fprintf(stderr, "crashed: exception 0x%08lx at %p\n", info->ExceptionRecord->ExceptionCode,
               info->ExceptionRecord->ExceptionAddress);
  PrintStack(*info->ContextRecord);
  TerminateProcess(GetCurrentProcess(), 3);
  return EXCEPTION_EXECUTE_HANDLER;
}

DWORD WINAPI Watch(void*) {
  for (;;) {
    Sleep(1000);
    if (GetTickCount64() - lastProgress.load() < ULONGLONG(stallLimitMs)) continue;
    std::fprintf(stderr, "no progress for %d s; the main thread is at:\n", stallLimitMs / 1000);
    SuspendThread(mainThread);
    CONTEXT context{};
    context.ContextFlags = CONTEXT_FULL;
    if (GetThreadContext(mainThread, &context)) PrintStack(context);
    TerminateProcess(GetCurrentProcess(), 4);
  }
}

}  // namespace

void Progress() { lastProgress = GetTickCount64(); }

void InstallCrashReport(int stallSeconds) {
  SetUnhandledExceptionFilter(Crashed);
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &mainThread, 0, FALSE,
                  DUPLICATE_SAME_ACCESS);
  stallLimitMs = stallSeconds * 1000;
  Progress();
  CloseHandle(CreateThread(nullptr, 0, Watch, nullptr, 0, nullptr));
}

}  // namespace pw::test
