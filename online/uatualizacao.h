#pragma once
// What the maker's web service says about newer versions: the check's address and reply, the version
// comparison, and the state kept in section [Atualizacao] of config.ini so that a known update shows
// (and a mandatory one keeps blocking new elections) without the network.
#include <QString>

#include "online/uinstalador.h"

struct TInfoAtualizacao {
  bool Disponivel = false;   // an update is available
  bool Obrigatoria = false;  // it must be installed before a new election
  bool Valida = false;       // no update, or an update with usable download data
  QString VersaoAtual;       // this program's version
  QString VersaoNova;
  QString VersaoMinima;
  QString UrlDownload;
  QString Sha256;            // expected SHA-256 of the new program file, hexadecimal
  QString TamanhoMb;
};

// -1 when a is older than b, 1 when newer, 0 when equal. "-", "_" and "," count as ".", empty parts
// are dropped, parts compare as integers from the left (not an integer or missing: 0).
int CompararVersoes(const QString& a, const QString& b);

// An absolute https address with a host, in printable ASCII.
bool EnderecoHttps(const QString& texto);

// VersaoNova and UrlDownload not blank, and Sha256 reduced to hexadecimal digits exactly 64 long.
bool AtualizacaoValida(const TInfoAtualizacao& info);

// The check's API path: "/download-manager/check?versao=...&install_id=...&machine_hash=...".
QString MontarUrlAtualizacao();

// Reads the check's reply. False with erro when it is empty, not a JSON object, ok is not true, a
// text is not of its form (versions of digits and ".-_,", an https address, a hexadecimal SHA-256, a
// whole number of megabytes), or it announces an update without usable download data.
bool LerRespostaAtualizacao(const QString& texto, TInfoAtualizacao& info, QString& erro);

// GET of an already built check path and the reading of its reply; touches neither the settings nor
// the log of its own (safe on a worker thread).
bool ConsultarCaminhoAtualizacao(const QString& caminho, TInfoAtualizacao& info, QString& erro);
// The whole check on the calling thread: MontarUrlAtualizacao then ConsultarCaminhoAtualizacao.
bool ConsultarAtualizacao(TInfoAtualizacao& info, QString& erro);

// The stored state.
void SalvarEstadoAtualizacao(const TInfoAtualizacao& info);
void LimparEstadoAtualizacao();
// True when a usable update is stored (info.Valida).
bool CarregarEstadoAtualizacao(TInfoAtualizacao& info);

// Hands the record to the installer (see InstalarAtualizacao).
TFimInstalacao ExecutarInstalacao(const TInfoAtualizacao& info, QString& erro);
