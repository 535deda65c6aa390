#pragma once
// Vote tally of one election.
//
// TApuracao::Apurar reads the election's votes ONCE (one pass over its rows of `voto`, aggregated in
// memory by position, candidate, vote type and group) together with the election, its positions,
// candidates and groups, and keeps everything needed for any summary or result table of that election.
// The results screen, the result documents and the posts all use this one service with the same
// choices (TEscolhasApuracao), so they always show the same figures.
//
// Rules:
// - Voter identification is read from `identifica_eleitor` of the election. With it off, the chosen
//   groups and the weights switch are ignored.
// - Group filter (identification on): only votes whose group id is among `grupos` count. In a result
//   table, no group chosen while the election has groups gives an empty table (`semGrupos`); the
//   summary then counts every vote.
// - Weights (identification on and `pesos` on): a vote counts the `peso` of its group, 1 when the group
//   no longer exists. The summary always counts votes one by one.
// - Percentages over valid votes (`percentuaisSobreValidos`), else over valid + blank + null votes with
//   the "Brancos" and "Nulos" rows added. Texts have two decimals, halves away from zero and a decimal
//   comma ("3,13%" for 1 of 32); "0,00%" on a zero base.
// - Candidates are ordered by votes (descending), then by name in Portuguese order.
// - Winners: the first `qtde_win` rows (NULL or below 0 read as 0), plus every row after them that ties
//   with the last winner's count when that count is above 0. A position whose valid votes under the
//   filter add up to 0 has no winner.
// - A tie at the last place that marks more candidates than places is kept with the table
//   (TTabelaCargo::empate): every candidate with the last winner's count, and the places they share.
//   Every text naming winners tells it, so nobody reads more winners than places.
//
// Failure: a failed read is logged and shown once ("MSG C03") and raised as ErroBanco with
// Mostrado() == true; nothing partial is returned. The reads use statements of their own on the data
// module's connection, so a caller's open shared query (Dtm->Query) is left as it was.
#include <QString>
#include <QStringList>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct TContextoVotacao;

// The choices of the results screen.
struct TEscolhasApuracao {
  qint64 idVotacao = 0;
  std::vector<qint64> grupos;           // ticked group ids, in list order
  bool pesos = false;                   // "⚖ Aplicar pesos dos grupos" on
  bool percentuaisSobreValidos = true;  // "% Percentuais sobre votos válidos" on
};
// The choices as the results screen keeps them in the context: VotacaoAtualId, GruposSelecionados,
// ResultadoPonderado (the weights switch) and PercentualSobreTotal (the percentage switch off).
TEscolhasApuracao EscolhasDoContexto(const TContextoVotacao& c);

// Kind of a result row.
enum class TTipoLinhaResultado { Concorrente, Brancos, Nulos };

// One row of a result table.
struct TLinhaResultado {
  TTipoLinhaResultado tipo = TTipoLinhaResultado::Concorrente;
  qint64 idConcorrente = 0;  // 0 on the "Brancos" and "Nulos" rows
  QString numero;            // candidate number as stored
  QString nome;              // candidate name (without the trophy); "Brancos" / "Nulos"
  qint64 votos = 0;          // weighted when the table is weighted
  double percentual = 0;     // share over the table's base, 0..100 (0 on a zero base)
  qint64 base = 0;           // the table's base (what the percentage is taken over)
  bool vencedor = false;

  // Cell texts of the columns "Núm.", "Concorrente", "Votos", "%", "Id".
  QString TextoNumero() const;      // numero; "—" on the blank and null rows
  QString TextoNome() const;        // nome, + " 🏆" for a winner
  QString TextoVotos() const;       // decimal digits
  QString TextoPercentual() const;  // "12,50%"
  QString TextoId() const;          // id_concorrente; empty on the blank and null rows
  QStringList Textos() const;       // the five cells in column order
};

// A tie at the last winning place that marks more candidates than the position has places (4 marked for
// 3 places: the third and the fourth have the same count). The tied candidates are every marked row with
// the last winner's count; the winners above them are not part of it. A tie inside the places (two
// first of three places with the same count) is no such tie: nobody is marked beyond the places.
struct TEmpateUltimaVaga {
  int vagas = 0;           // the position's places (qtde_win as used)
  int marcados = 0;        // candidates marked as winners, more than vagas when there is a tie
  int vagasEmDisputa = 0;  // places the tied candidates share: vagas less the winners above them
  qint64 votos = 0;        // each tied candidate's count (weighted when the table is)
  bool ponderado = false;  // the counts are weighted
  std::vector<TLinhaResultado> empatados;  // the tied rows, in table order

  bool Existe() const { return !empatados.empty(); }
  bool Empatado(qint64 idConcorrente) const;
  // The first place the tied candidates share (3 for a tie at the third of three places).
  int PrimeiraVagaEmDisputa() const { return vagas - vagasEmDisputa + 1; }
};

// The result table of one position.
struct TTabelaCargo {
  bool encontrado = false;  // the position exists in this election
  qint64 idCargo = 0;
  QString nomeCargo;
  int ordem = 0;            // ordem_exibicao
  int vencedores = 0;       // qtde_win as used (NULL or below 0 -> 0)
  bool semGrupos = false;   // identification on, the election has groups and none is chosen: no rows
  bool ponderado = false;             // votes were weighted (identification on and weights on)
  bool percentualSobreTotal = false;  // base = valid + blank + null, with the blank and null rows
  qint64 validos = 0, brancos = 0, nulos = 0;  // the position's totals (weighted when `ponderado`)
  qint64 base = 0;                             // validos, or validos + brancos + nulos
  std::vector<TLinhaResultado> linhas;         // candidates in order, then "Brancos" and "Nulos" when shown
  TEmpateUltimaVaga empate;                    // the tie at the last place beyond the places, if any

  // The candidate rows marked as winners, in table order.
  std::vector<TLinhaResultado> Vencedores() const;
  // No candidate has a vote under the filter ("não foi possível apurar vencedores").
  bool SemVotosValidos() const { return validos <= 0; }
  // Title row: "Núm.", "Concorrente", "Votos", "%", "Id".
  static QStringList Titulos();
};

// The summary box: plain counts (never weighted) of the election or of one position.
struct TResumoApuracao {
  qint64 validos = 0, brancos = 0, nulos = 0, total = 0;
  bool restrito = false;     // restricted by position or by groups (the elections grid keeps its total)
  QString data;              // end date (data_fim_real, UTC) as dd/mm/yyyy in local time; "-" when unset
  qint64 duracaoSegundos = 0;
  QString duracao;           // "%dh %dm %ds"; "-" when the duration is 0

  QString TextoValidos() const { return QString::number(validos); }
  QString TextoBrancos() const { return QString::number(brancos); }
  QString TextoNulos() const { return QString::number(nulos); }
  QString TextoTotal() const { return QString::number(total); }
};

class TApuracao {
 public:
  // Reads the election once with these choices. An id of 0 or less, or an election that does not
  // exist, gives an empty tally (no positions, zero counts). Raises ErroBanco (already shown).
  static TApuracao Apurar(const TEscolhasApuracao& escolhas);

  const TEscolhasApuracao& Escolhas() const { return escolhas_; }
  bool Encontrada() const { return encontrada_; }
  QString Titulo() const { return titulo_; }
  bool IdentificaEleitor() const { return identifica_; }
  bool TemGrupos() const { return !pesos_.empty(); }
  // Positions of the election in ballot order (ordem_exibicao, then id).
  const std::vector<qint64>& Cargos() const { return ordemCargos_; }

  // Summary of the whole election (idCargo 0) or of one position.
  TResumoApuracao Resumo(qint64 idCargo = 0) const;
  // Result table of one position (encontrado false for a position of another election).
  TTabelaCargo Tabela(qint64 idCargo) const;
  // Result tables of every position, in ballot order.
  std::vector<TTabelaCargo> Tabelas() const;

 private:
  struct TConcorrenteLido {
    qint64 id = 0;
    QString numero, nome;
  };
  struct TCargoLido {
    qint64 id = 0;
    QString nome;
    int ordem = 0;
    int vencedores = 0;
    std::vector<TConcorrenteLido> concorrentes;
  };
  // Votes of one position and one group: valid votes by candidate, blank and null counts.
  struct TContagemGrupo {
    std::unordered_map<qint64, qint64> porConcorrente;
    qint64 validos = 0, brancos = 0, nulos = 0;
  };
  struct TVotosCargo {
    std::unordered_map<qint64, TContagemGrupo> porGrupo;
  };

  bool GrupoConta(qint64 idGrupo) const;
  qint64 PesoDoGrupo(qint64 idGrupo) const;

  TEscolhasApuracao escolhas_;
  std::unordered_set<qint64> escolhidos_;  // escolhas_.grupos as a set
  bool filtra_ = false;                     // identification on and some group chosen
  bool pondera_ = false;                    // identification on and weights on
  bool encontrada_ = false;
  QString titulo_;
  bool identifica_ = false;
  QString dataInicio_, dataFim_, duracaoTexto_;
  std::unordered_map<qint64, qint64> pesos_;  // group id -> weight (groups of this election)
  std::vector<qint64> ordemCargos_;
  std::unordered_map<qint64, TCargoLido> cargos_;
  std::unordered_map<qint64, TVotosCargo> votos_;  // by position (also votes of unknown positions)
};

// ---- Texts shared by the screen, the documents and the posts -----------------------------------------

// count / base x 100 with two decimals, halves away from zero, decimal comma and "%"; "0,00%" when
// base <= 0.
QString TextoPercentual(qint64 votos, qint64 base);
// "%dh %dm %ds" (hours not limited to 24).
QString TextoDuracao(qint64 segundos);
// The end date of the summary: a stored UTC date and time ("yyyy-MM-dd HH:mm:ss") as dd/mm/yyyy in local
// time; "-" when empty or unreadable.
QString TextoDataFimLocal(const QString& utc);
// Duration in seconds: duracao_votacao (trimmed, 0 when not a number); when below 1 and both dates are
// set, the whole seconds from start to end (never negative).
qint64 DuracaoEmSegundos(const QString& duracao, const QString& inicio, const QString& fim);
// The places a tie shares, as a sentence says where it is: "na vaga única" (a position of one place),
// "na última vaga", "nas 2 últimas vagas", or "nas 2 vagas" when the tie takes every place.
QString VagasDoEmpate(const TEmpateUltimaVaga& e);
// A tied candidate as the results name it: "4202 Fulano" (the name alone without a number).
QString NomeNoEmpate(const TLinhaResultado& l);
// "15 votos", "1 voto"; "15 votos ponderados" when weighted.
QString VotosDoEmpate(const TEmpateUltimaVaga& e);
// The line under a position's results that tells its tie: "Empate na última vaga: 4202 Fulano e 4505
// Beltrano têm 15 votos cada; 4 marcados para 3 vagas." Empty without a tie.
QString TextoEmpateUltimaVaga(const TEmpateUltimaVaga& e);
// Names compared in Portuguese order (accents and case never push "Álvaro" after "Zélia"): below, equal
// to or above 0.
int CompararNomesPt(const QString& a, const QString& b);
