#pragma once
// Records that carry positions, candidates and votes through the booth, the booth states and the
// vote types. No widgets: the engine, the windows and the data functions share them.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// One position of the booth, from table cargo in ordem_exibicao order.
struct TCargoInfo {
  qint32 id = 0;          // cargo.id_cargo (0 for the default position)
  QString nome;           // cargo.nome
  qint32 digitos = 0;     // cargo.quantidade_digitos
  qint32 qtde_votos = 0;  // cargo.qtde_votos: votes each voter casts here
  bool repetir = false;   // cargo.repetir = 1: the same number may be chosen in several votes
};

// One candidate of a position for the ballot.
struct TConcorrenteInfo {
  qint32 id = 0;      // concorrente.id_concorrente
  QString numero;     // digits, stored as text
  QString nome;
  QString legenda;
  QByteArray foto;    // JPEG, empty when none
  QByteArray som;     // WAV, empty when none
  bool tem_foto = false;
  bool tem_som = false;
};
using TConcArray = std::vector<TConcorrenteInfo>;

// Booth states (TEstadoUrna).
enum TEstadoUrna : qint32 {
  EstadoFim = 0,           // waiting for the next release, no voter identification
  EstadoIdentificacao = 1, // waiting for the next voter's document
  EstadoLiberado = 2,      // released; passes at once into 3
  EstadoDigitando = 3,     // choosing the vote of the current slot
  EstadoConfirmacao = 4,   // a number or blank awaits confirmation
  EstadoConcluida = 5,     // last vote recorded; passes at once into 0 or 1
  EstadoSuspensa = 6,      // suspended; passes at once into 0 or 1
};

// Vote types passed to the storage: 1 valid, 2 blank, 3 null.
enum TTipoVoto : qint32 { VotoValido = 1, VotoBranco = 2, VotoNulo = 3 };
// "valido", "branco", anything else "nulo".
QString TextoTipoVoto(qint32 tipo);

// One vote to store.
struct TVotoSlot {
  qint32 id_cargo = 0;
  qint32 ordem_slot = 1;
  qint32 tipo = VotoNulo;
  QString numero;  // the typed number (valid or null); empty for blank and the nulls of a suspension
};

// What one store writes in one transaction: the votes, the voter's mark (identification on, outside
// test mode) and the booth's log line of the step (written inside the transaction).
struct TGravacaoVotos {
  qint64 id_votacao = 0;
  qint64 id_grupo = 0;
  qint64 id_eleitor = 0;  // > 0: eleitor.votou := 1 in the same transaction
  std::vector<TVotoSlot> votos;
  std::function<void()> linhaDoLog;  // writes the step's log line; run inside the transaction
};

// What a committed store hands back: rows written, their group and local time.
struct TResultadoGravacao {
  int linhas = 0;
  qint64 id_grupo = 0;
  QString data_hora;  // "yyyy-MM-dd HH:mm:ss", local time
};
