/*
 * Test helpers for the data layer: they create a data module as the global Dtm and start it, turn
 * a start that ends the process into its exit code, close the module and release the
 * single-instance lock, read the local log as lines, and swap PastaDados and ArquivoConfig for one
 * test.
 */
#include "support/banco_teste.h"

#include <QDir>

#include "core/uapp.h"
#include "core/uinstancia.h"
#include "core/ulog.h"
#include "core/upastas.h"
#include "support/apoio.h"

namespace apoio {

void AbrirBanco(std::unique_ptr<TDtm>& dtm) {
  // The old module is destroyed before the new one is built, so two data modules never exist at
  // once.
  dtm.reset();
  dtm = std::make_unique<TDtm>();
  Dtm = dtm.get();
  dtm->DataModuleCreate();
}

int IniciarBanco(std::unique_ptr<TDtm>& dtm) {
  try {
    AbrirBanco(dtm);
  } catch (const EncerramentoProcesso& e) {
    return e.codigo;
  }
  return -1;
}

void NovoBanco(std::unique_ptr<TDtm>& dtm) {
  NovoXdgData();
  AbrirBanco(dtm);
}

void FecharBanco(std::unique_ptr<TDtm>& dtm) {
  dtm.reset();
  Dtm = nullptr;
  // As the program does at its end: another program (a child of the test) may open the folder now.
  LiberarInstancia();
}

QStringList LinhasDoLog(int categoria, int periodo, qint64 idVotacao, bool tecnico) {
  QStringList l;
  ListarLogs(categoria, periodo, idVotacao, tecnico, l);
  return l;
}

// The previous folder and config file are saved before NovoXdgData changes the environment, so the
// destructor can restore them.
PastaDadosNoTeste::PastaDadosNoTeste() : pastaSalva_(PastaDados), arquivoSalvo_(ArquivoConfig) {
  NovoXdgData();
  PastaDados = CalcularPastaDados();
  QDir().mkpath(PastaDados);
  ArquivoConfig = PastaDados + QStringLiteral("config.ini");
}

PastaDadosNoTeste::~PastaDadosNoTeste() {
  PastaDados = pastaSalva_;
  ArquivoConfig = arquivoSalvo_;
}

}  // namespace apoio
