#pragma once
// Areas add their own figures to ciranduvel-bench: a file bench_<area>.cpp registers a function with
// one static TRegistroBench; main runs every registered function after its own figures, each in folders
// of its own (TPastasXdgBench). A function prints "name: value" lines and returns 0, or non-zero on
// failure.
#include <functional>
#include <vector>

struct TBenchRegistrado {
  const char* nome;
  std::function<int()> fn;
};

inline std::vector<TBenchRegistrado>& BenchsRegistrados() {
  static std::vector<TBenchRegistrado> lista;
  return lista;
}

struct TRegistroBench {
  TRegistroBench(const char* nome, std::function<int()> fn) { BenchsRegistrados().push_back({nome, std::move(fn)}); }
};

// Runs every registered function, each with XDG_DATA_HOME, XDG_STATE_HOME and XDG_RUNTIME_DIR in a
// temporary folder of its own that is removed when it returns; the number of those that failed.
int RodarBenchsRegistrados();
