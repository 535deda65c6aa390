#pragma once
// Elections: the list, the current election's data, saving, duplicating and deleting, and the
// election still in voting that is reopened at start-up. Everything runs on Dtm's shared query and
// transaction with bound parameters; the elections screen only reads its controls and calls these.
#include <QDate>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

#include "core/ucores.h"

// A rule of the data refused a change (an empty field, a lock, a repeated number...). The lines are
// those of the message the screen shows; campo is the objectName of the control to focus (may be
// empty).
// tipo tells the kinds of refusal apart; callers decide on it, never on the message's text.
enum class TTipoRegra { Campo, Duplicado, NaoEncontrado, StatusBloqueado };

class ErroRegra : public std::runtime_error {
 public:
  ErroRegra(QString campo, QString l1, QString l2 = QString(), QString l3 = QString());
  ErroRegra(TTipoRegra tipo, QString campo, QString l1, QString l2 = QString(), QString l3 = QString());
  TTipoRegra tipo = TTipoRegra::Campo;
  QString campo, l1, l2, l3;
};

// Status of an election and its text: 0 "Em configuração", 1 "Em votação", 2 "Encerrada", any other
// value its number in decimal.
QString TextoStatusVotacao(qint32 status);
// A date-time the database wrote in UTC ("yyyy-MM-dd HH:mm:ss") as the local date; a plain date as it is.
QDate DataLocalDeUtc(const QString& texto);
// A stored date ("yyyy-MM-dd", or "dd/MM/yyyy"); invalid when neither.
QDate DataDeTexto(const QString& texto);
// A colour kept as decimal text (grid cells): clNone when empty or not a number.
TColor CorDeTexto(const QString& texto);
// A colour field of the database: an integer is the colour, anything else (NULL, "clNone") is clNone.
TColor CorDeValor(const QVariant& valor);

// One row of the elections grid, newest first.
struct TLinhaVotacao {
  qint64 id = 0;
  QString titulo;
  qint32 status = 0;
  QString statusTexto;  // empty for a status without text
  QString data;         // dd/MM/yyyy: the end (in local time) when closed, else the planned date
  qint64 votos = 0;
  TColor cor = clNone;
};
std::vector<TLinhaVotacao> ListarLinhasVotacoes();
// The row of one election as the list shows it (its stored vote count with it); false when it does
// not exist.
bool LerLinhaVotacao(qint64 idVotacao, TLinhaVotacao& linha);

// Booth settings that a new or duplicated election takes over.
struct TConfiguracaoUrna {
  qint32 modo_tela = 0, dispositivo_votacao = 0, dispositivo_controle = 0, monitor = 0, modo_voz = 0,
         automatico = 0, identifica_eleitor = 0;
};
// The most recently closed election's settings (all but identifica_eleitor, which is left as it is).
// False when no election was closed yet.
bool LerConfiguracaoUltimaEncerrada(TConfiguracaoUrna& base);
// All seven settings of one election; false when it does not exist.
bool LerConfiguracaoVotacao(qint64 idVotacao, TConfiguracaoUrna& base);

// What a duplication copies. Candidates need positions, voters need groups.
struct TOpcoesDuplicacao {
  bool cargos = true, concorrentes = true, grupos = true, eleitores = true;
};

// A new election (plain or duplicated).
struct TNovaVotacao {
  QString titulo;             // as typed; refused when blank
  QDate data;                 // planned date
  TColor cor = clNone;        // clNone: CorAzul
  bool usarConfiguracao = false;  // take the booth settings of `base`
  bool duplicar = false;          // copy from `origem` (its voter identification comes with its voters)
  TConfiguracaoUrna base;
  qint64 origem = 0;
  TOpcoesDuplicacao opcoes;
};
// Inserts the election (and, when duplicating, everything copied) in one transaction; returns its id.
qint64 InserirVotacao(const TNovaVotacao& nova);
// Edits an election: the title only while it is in configuration, the planned date unless it is
// closed, the colour always. Raises ErroRegra for a blank title or an unknown election.
void AtualizarVotacao(qint64 idVotacao, const QString& titulo, const QDate& data, TColor cor);
// Copies the chosen parts of origem into novo inside the open transaction (no commit). A copy left
// without voters has voter identification off.
void DuplicarVotacao(qint64 origem, qint64 novo, const TOpcoesDuplicacao& opcoes);
// Deletes the election with its log lines, votes, voters, groups, candidates and positions.
void ExcluirVotacao(qint64 idVotacao);

// What loading an election reads.
struct TDadosVotacao {
  bool encontrada = false;
  QString titulo;
  qint32 status = 0, modo_tela = 0, identifica_eleitor = 0, dispositivo_votacao = 0, dispositivo_controle = 0,
         modo_voz = 0, monitor = 0, automatico = 0, usarlink = 0;
  TColor cor = clNone;
};
TDadosVotacao LerVotacao(qint64 idVotacao);
qint32 LerStatusVotacao(qint64 idVotacao);  // 0 when the election does not exist

// Id of the newest election still in voting, 0 when none.
qint64 IdVotacaoEmAndamento();

// An id text as an integer, 0 when it is not a whole number.
qint64 IdDeTexto(const QString& texto);

// Raises ErroRegra unless the election exists and is in configuration (positions and candidates
// change only then).
void ExigirVotacaoEmConfiguracao(qint64 idVotacao);
