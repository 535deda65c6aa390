#pragma once
// Test support for the data layer: a fresh encrypted database in a private data folder, the data and
// settings folder of a test, and the local log as the log screen lists it.
#include <QString>
#include <QStringList>
#include <memory>

#include "core/udat.h"

namespace apoio {

// A new data module as Dtm (the old one, if any, is closed first) and its start (DataModuleCreate) on
// the data folder of XDG_DATA_HOME: the encrypted database is created when missing.
void AbrirBanco(std::unique_ptr<TDtm>& dtm);
// The same, for tests of the start itself: the ending code when the start ended the process, -1 otherwise.
int IniciarBanco(std::unique_ptr<TDtm>& dtm);
// Points XDG_DATA_HOME at a new empty folder and opens a new database there.
void NovoBanco(std::unique_ptr<TDtm>& dtm);
// Closes the data module, clears Dtm and releases the single-instance lock, as the program's end does.
void FecharBanco(std::unique_ptr<TDtm>& dtm);

// The lines of log_local as ListarLogs gives them (by default: every category and period, technical view).
QStringList LinhasDoLog(int categoria = 2, int periodo = 2, qint64 idVotacao = 0, bool tecnico = true);

// While alive, PastaDados and ArquivoConfig point at a new data folder (made below a fresh XDG_DATA_HOME)
// and its config.ini; the previous values come back when it goes.
class PastaDadosNoTeste {
 public:
  PastaDadosNoTeste();
  ~PastaDadosNoTeste();
  PastaDadosNoTeste(const PastaDadosNoTeste&) = delete;
  PastaDadosNoTeste& operator=(const PastaDadosNoTeste&) = delete;

 private:
  QString pastaSalva_, arquivoSalvo_;
};

}  // namespace apoio
