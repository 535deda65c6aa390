#pragma once
// The booth session file urna_estado.ini in the data folder: it exists while a voter is in a session,
// so a session cut short by a crash is found at the next opening. Written through the settings
// writer (temporary file, flush, rename over the old file). No function here raises.
#include <QString>

struct TArquivoEstadoUrna {
  qint64 id_votacao = 0;
  QString sessao_id;
  qint32 idx_cargo = 0;
  qint32 idx_slot = 1;
  bool identifica_eleitor = false;
  bool modo_teste = false;
};

// PastaDados + "urna_estado.ini" (the folder is made when missing); empty without a data folder.
QString CaminhoEstadoUrna();
// Writes the file with estado ("em_sessao"); false when it could not be written (the temporary file
// is gone then).
bool SalvarEstadoUrna(const QString& estado, const TArquivoEstadoUrna& dados);
// Deletes the file and its temporary file; failures are ignored.
void ApagarEstadoUrna();

// What the file says, as read back.
struct TLeituraEstadoUrna {
  bool existe = false;   // the file is there
  bool legivel = false;  // and could be read
  QString estado;        // lower-cased, trimmed
  qint64 id_votacao = 0;
  QString sessao_id;
};
TLeituraEstadoUrna LerEstadoUrna();

// The log line of an interrupted session, under the election it belongs to (0: a system line).
void RegistrarSessaoInterrompida(qint64 idVotacao, const QString& sessaoId);

// Closing an election: a session file of this election (or of none) is logged as interrupted when
// it says a session was open, then deleted. A file of another election is left alone. True when a
// session was found interrupted.
bool ConsumirEstadoUrnaDaVotacao(qint64 idVotacao);
