#pragma once
// The booth screen's data, without windows: the settings of an election's booth as stored, their
// writes, whether the election is ready to vote (the readiness line), its summary, what the opening
// reads and the election's change into voting at its first real opening. All on Dtm with bound
// parameters; reads through TDtm::P, single writes through TDtm::E.
#include <QString>
#include <QStringList>

#include "core/ucores.h"

// A booth setting stored in the election's row of votacao.
enum class TAjusteUrna { DispositivoVotacao, DispositivoControle, Monitor, ModoTela, Automatico, ModoVoz };
void GravarAjusteUrna(qint64 idVotacao, TAjusteUrna ajuste, int valor);

// Voting device (0 Mouse, 1 Teclado, 2 Teclado Numérico) and control device (0 Teclado, 1 Teclado
// Numérico, 2 Mouse) that are the same keyboard: the voter's keys could never act.
bool DispositivosConflitam(int dispositivoVotacao, int dispositivoControle);
QString TextoConflitoDispositivos();  // "CORRIGIR: o dispositivo de votação não pode ser o mesmo ..."

// The ballot style (votacao.modo_tela) the booth can build: 0 classic, 1 cards. Any other value (a
// migrated or hand-edited database) builds no ballot.
bool ModoTelaConhecido(int modoTela);
QString TextoModoTelaDesconhecido();  // "CORRIGIR: escolha novamente a Interface (Clássica ou Cartões)."

// The devices the booth can use: voting (votacao.dispositivo_votacao) 0 Mouse, 1 Teclado, 2 Teclado
// Numérico; control (votacao.dispositivo_controle) 0 Teclado, 1 Teclado Numérico, 2 Mouse. With any
// other voting device the classic ballot takes no key, keypad key or click; with any other control
// device no key releases a voter.
bool DispositivoVotacaoConhecido(int dispositivoVotacao);
bool DispositivoControleConhecido(int dispositivoControle);
QString TextoDispositivoVotacaoDesconhecido();   // "CORRIGIR: escolha novamente o Dispositivo de Votação (...)."
QString TextoDispositivoControleDesconhecido();  // "CORRIGIR: escolha novamente o Dispositivo de Controle (...)."

// The stored settings that keep the booth from opening, in this order: an unknown interface, an
// unknown voting device (the cards ballot takes clicks whatever it says, so only with another
// interface), an unknown control device, the two devices on the same keyboard. Empty when none.
QStringList AjustesUrnaACorrigir(int modoTela, int dispositivoVotacao, int dispositivoControle);

// Voter identification on with no voter in the election: the booth would wait for a document that
// nobody has. "CORRIGIR: a Identificação de Eleitor está ativa sem eleitores."
QString TextoIdentificacaoSemEleitores();
// The printed link is longer than the QR code carries: no document prints it, the zero report
// first. "CORRIGIR: o link é longo demais para o QR Code; na tela Materiais, limpe-o e salve um de ..." with
// the limit as TextoLimiteLinkQr words it.
QString TextoLinkLongoDemais();
// True when the documents print the link (usarlink on, the link not blank) and it does not fit the
// QR code.
bool LinkImpressoLongoDemais(int usarlink, const QString& link);

// What the opening reads of the election (encontrada false without the row), with the count of its
// voters.
struct TAberturaUrna {
  bool encontrada = false;
  QString titulo;
  int modo_tela = 0, identifica_eleitor = 0, monitor = 0, dispositivo_controle = 0, dispositivo_votacao = 0,
      modo_voz = 0, automatico = 0, status = 0, usarlink = 0;
  QString link;
  qint64 eleitores = 0;
};
TAberturaUrna LerAberturaUrna(qint64 idVotacao);

// What keeps the booth of the election from taking a vote, in this order: the stored settings
// (AjustesUrnaACorrigir) and an identification with no voter. With inicio (the first real opening,
// whose zero report prints the link) also a printed link too long for the QR code. Empty when none.
QStringList AberturaACorrigir(const TAberturaUrna& a, bool inicio);

// The readiness of an election. In voting the line reads "VOTAÇÃO EM CURSO", or names what keeps
// the booth from taking votes (AberturaACorrigir) as before the start.
struct TProntidaoUrna {
  bool emVotacao = false;
  int insignia = 1;             // 0 something to correct, 1 something missing, 2 ready or in voting
  QStringList branco;           // missing items
  QStringList corrigir;         // items to correct
  QStringList linhas;           // what the status line shows, one entry per line
  bool podeAbrir = false;       // Testar and INICIAR enabled
  TColor fundoTexto = clNone;   // the text colour is CorTextoContraste of this colour
};
TProntidaoUrna LerProntidaoUrna(qint64 idVotacao);

// "Votação <título>, <iniciada em ...|prevista para ...>, com N cargos e M concorrentes.<eleitores><votos>"
// (data_inicio_real is UTC and shown in local time; vote times are stored local and shown as stored).
QString ResumoUrna(qint64 idVotacao);

// identifica_eleitor = 1 of the election.
bool IdentificacaoLigada(qint64 idVotacao);
int LerModoVoz(qint64 idVotacao);
// Positions of the election, and those whose clip is NULL.
qint64 ContarCargos(qint64 idVotacao);
qint64 ContarCargosSemSomNulo(qint64 idVotacao);

// data_inicio_real (UTC) as local "dd/MM/yyyy hh:mm"; empty when NULL or without the row.
QString InicioRealLocal(qint64 idVotacao);

// The first real opening: status 0 becomes 1 and data_inicio_real is set when NULL, in one commit.
// False without the row or for a closed election (nothing written).
bool MarcarInicioVotacao(qint64 idVotacao);
