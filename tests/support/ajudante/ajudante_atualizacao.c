/* A tiny program the update tests serve as the "new version": when started it writes, beside its own
   file, "<its path>.iniciado" holding its working folder and its arguments, one a line, and ends. */
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 16);
  if (n <= 0) return 2;
  exe[n] = '\0';
  char marca[4200];
  snprintf(marca, sizeof marca, "%s.iniciado.tmp", exe);
  FILE* f = fopen(marca, "w");
  if (!f) return 3;
  char pasta[4096];
  fprintf(f, "%s\n", getcwd(pasta, sizeof pasta) ? pasta : "");
  for (int i = 1; i < argc; ++i) fprintf(f, "%s\n", argv[i]);
  if (fclose(f) != 0) return 4;
  char final_[4200];
  snprintf(final_, sizeof final_, "%s.iniciado", exe);
  return rename(marca, final_) == 0 ? 0 : 5;
}
