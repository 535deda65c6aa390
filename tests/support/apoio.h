#pragma once
// Test support: private folders, a recording dialogs object, process-ending hook.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include <gtest/gtest.h>

#include "core/udialogo.h"

namespace apoio {

// The environment of a test program, set before its application starts: the offscreen platform and
// the silent audio driver unless others were chosen.
void PrepararAmbienteDeTeste();
// Runs every test with a private root folder for this process, its name with accents and a space
// (removed afterwards); the exit code. A test program started by another one (ExecutarEsteTesteNoFilho)
// makes its root inside its parent's, named by kVarRaizDoPai: a child that ends with _exit or is killed
// leaves its folder there, and the parent's removal takes it.
inline constexpr const char* kVarRaizDoPai = "CIRANDUVEL_TESTE_RAIZ_DO_PAI";
int RodarTestes();

// Leaves Qt as a test found it after the program asked to end (PedirTermino): the queued exit is
// delivered in one short run of the application's loop, which also clears Qt's "quit now" mark (set by
// an exit delivered with no loop running, it ends every later modal window at once), and the request is
// forgotten. RodarTestes fails a test that leaves the loop stopped.
void ConsumirTerminoPedido();

// Folder of this test process; XDG_DATA_HOME, XDG_STATE_HOME and XDG_RUNTIME_DIR point below it.
void DefinirRaizTeste(const QString& raiz);
QString RaizTeste();

// A fresh, empty folder below the test root (unique per call), absolute, without trailing '/'.
QString NovaPasta(const QString& nome = QStringLiteral("pasta"));

// Points XDG_DATA_HOME at a new empty folder and returns it (the data folder is <it>/Ciranduvel/).
QString NovoXdgData();

// While alive, the machine's time zone is the one named (TZ, e.g. "America/Sao_Paulo"); the previous
// setting comes back when it goes.
class FusoNoTeste {
 public:
  explicit FusoNoTeste(const char* fuso);
  ~FusoNoTeste();
  FusoNoTeste(const FusoNoTeste&) = delete;
  FusoNoTeste& operator=(const FusoNoTeste&) = delete;

 private:
  bool tinha_;
  QByteArray anterior_;
};

// Dialogs that record what was shown and answer confirmations from a queue (default: 2 = no).
class DialogosGravados : public IDialogos {
 public:
  struct Linha {
    QString tipo;  // "mensagem", "confirmar", "aviso", "progresso", "atualizar", "fechar", "erro"
    QStringList textos;
  };
  std::vector<Linha> linhas;
  std::vector<int> respostas;  // answers for Confirmar, consumed front to back

  void Mensagem(const QString& l1, const QString& l2, const QString& l3) override;
  int Confirmar(const QString& l1, const QString& l2, const QString& l3) override;
  void Aviso(const QString& titulo, const QString& texto) override;
  void MostrarProgresso(const QString& l1, const QString& l2, const QString& l3) override;
  void AtualizarProgresso(const QString& l1, const QString& l2, const QString& l3) override;
  void FecharProgresso() override;
  void MostrarErro(const QString& texto) override;

  int Contar(const QString& tipo) const;
  // True when some line of that kind has a text containing the fragment.
  bool Mostrou(const QString& tipo, const QString& fragmento) const;
};

// Installs a DialogosGravados for the lifetime of the object.
class DialogosNoTeste {
 public:
  DialogosNoTeste();
  ~DialogosNoTeste();
  DialogosGravados d;
};

// While alive, EncerrarProcesso throws EncerramentoProcesso instead of ending the test program.
class EncerrarLanca {
 public:
  EncerrarLanca();
  ~EncerrarLanca();
};

// In a forked child: runs this same test program again with only the test named by filtro (say
// "UrnaMorte.Filho"), its output thrown away. Never returns.
[[noreturn]] void ExecutarEsteTesteNoFilho(const char* filtro);

}  // namespace apoio
