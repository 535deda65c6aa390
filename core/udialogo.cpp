/*
 * Sends every dialog call of the core to the installed IDialogos, or to a built-in text one that
 * writes to stderr when none is installed or after DefinirDialogos(nullptr). Each shorthand looks
 * up its target on every call, so dialogs installed later take effect at once.
 */
#include "core/udialogo.h"

#include <cstdio>

namespace {

// Used until the GUI installs its dialogs (and by command-line tools): prints, answers "no".
class DialogosTexto : public IDialogos {
 public:
  void Mensagem(const QString& l1, const QString& l2, const QString& l3) override {
    std::fprintf(stderr, "%s\n%s\n%s\n", qUtf8Printable(l1), qUtf8Printable(l2), qUtf8Printable(l3));
  }
  int Confirmar(const QString& l1, const QString& l2, const QString& l3) override {
    Mensagem(l1, l2, l3);
    // 2 is Confirmar's "no", so without a GUI a confirmation never lets the caller go on.
    return 2;
  }
  void Aviso(const QString& titulo, const QString& texto) override {
    std::fprintf(stderr, "%s\n%s\n", qUtf8Printable(titulo), qUtf8Printable(texto));
  }
  void MostrarProgresso(const QString&, const QString&, const QString&) override {}
  void FecharProgresso() override {}
  void MostrarErro(const QString& texto) override {
    std::fprintf(stderr, "%s\n", qUtf8Printable(texto));
  }
};

DialogosTexto g_padrao;
// DefinirDialogos only stores this pointer; the installer must keep the object alive until another
// or nullptr is installed.
IDialogos* g_atual = nullptr;

}  // namespace

void DefinirDialogos(IDialogos* d) { g_atual = d; }
IDialogos& Dialogos() { return g_atual ? *g_atual : g_padrao; }

void Mensagem(const QString& l1, const QString& l2, const QString& l3) { Dialogos().Mensagem(l1, l2, l3); }
int Confirmar(const QString& l1, const QString& l2, const QString& l3) { return Dialogos().Confirmar(l1, l2, l3); }
void MostrarProgresso(const QString& l1, const QString& l2, const QString& l3) {
  Dialogos().MostrarProgresso(l1, l2, l3);
}
void AtualizarProgresso(const QString& l1, const QString& l2, const QString& l3) {
  Dialogos().AtualizarProgresso(l1, l2, l3);
}
void FecharProgresso() { Dialogos().FecharProgresso(); }
