/*
 * Tallies one voting session straight from SQLite. Apurar reads the session row, the group
 * weights, the positions and the candidates, then reads every vote once, counting valid, blank and
 * null votes per position, per group and per candidate. Resumo and Tabela work only on those
 * stored counts. Resumo adds up the unweighted counts of the groups that pass the filter, while
 * Tabela weighs them, sorts candidates by votes and then by Portuguese name, marks winners
 * including ties at the cut, and describes a tie at the last place. The text helpers format
 * percentages, durations and dates in the style the result screens show.
 */
#include "core/uapuracao.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>

#include "core/ucontexto.h"
#include "core/udat.h"
#include "core/uresultadotela.h"

namespace {

// Uses the column's byte count rather than stopping at the first NUL; a NULL column gives an empty
// string.
QString Texto(sqlite3_stmt* st, int col) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
  if (!t) return QString();
  return QString::fromUtf8(t, sqlite3_column_bytes(st, col));
}

qint64 Inteiro(sqlite3_stmt* st, int col) { return static_cast<qint64>(sqlite3_column_int64(st, col)); }

// Raises ErroBanco, so a missing module reaches the first handler in Apurar as a database error.
TDtm& D() {
  if (!Dtm) throw ErroBanco("O módulo de dados não foi criado.");
  return *Dtm;
}

// A statement of its own on the data module's connection: a caller reading the shared query (a document
// walking its positions) keeps its rows.
void Ler(const QString& sql, qint64 idVotacao, const std::function<void(sqlite3_stmt*)>& fn) {
  TDtm& d = D();
  TQuery q(&d.conec, &d.Trans);
  q.SetSQL(sql);
  // Every query passed here binds the session id to the :v placeholder.
  q.Params({{QStringLiteral("v"), idVotacao}});
  q.Percorrer(fn);
}

// Primary key of the Portuguese order: letters without their accents, case folded.
QString ChaveNome(const QString& nome) {
  // Form D splits each accented letter into its base letter plus combining marks, which the loop
  // drops; for example "Ângela" becomes "Angela", and case folding then gives "angela".
  const QString decomposto = nome.normalized(QString::NormalizationForm_D);
  QString r;
  r.reserve(decomposto.size());
  for (const QChar ch : decomposto) {
    const QChar::Category c = ch.category();
    if (c == QChar::Mark_NonSpacing || c == QChar::Mark_SpacingCombining || c == QChar::Mark_Enclosing) continue;
    r.append(ch);
  }
  return r.toCaseFolded();
}

QDateTime LerDataHoraUtc(const QString& texto) {
  const QString t = texto.trimmed();
  if (t.isEmpty()) return QDateTime();
  // Tried in order, and the first format that parses wins; a value with a seconds fraction matches
  // only the .zzz forms, and one without seconds matches only the last.
  static const char* const kFormatos[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz",
                                          "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd HH:mm"};
  for (const char* f : kFormatos) {
    QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
    if (dt.isValid()) {
      // The stored text is UTC: setTimeZone keeps the date and time fields and labels them as UTC,
      // so a later toLocalTime shifts them.
      dt.setTimeZone(QTimeZone::utc());
      return dt;
    }
  }
  return QDateTime();
}

}  // namespace

// ---- Texts --------------------------------------------------------------------------------------------

QString TextoPercentual(qint64 votos, qint64 base) {
  // A zero or negative base or vote count gives 0,00%, so the division below never sees a zero
  // base.
  if (base <= 0 || votos <= 0) return QStringLiteral("0,00%");
  // Hundredths of a percent, rounded half away from zero, in whole numbers (no binary rounding).
  const qint64 n = votos * 10000;
  // Example: 1 vote of 3 gives n = 10000, q = 3333 with remainder 1, and 2 < 3 keeps 3333
  // (33,33%); 2 of 3 gives q = 6666 with remainder 2, and 4 >= 3 makes it 6667 (66,67%).
  qint64 q = n / base;
  if (2 * (n % base) >= base) ++q;
  // q / 100 is the whole part and q % 100 is padded to two digits, so 5 hundredths prints as
  // 0,05%.
  return QStringLiteral("%1,%2%").arg(q / 100).arg(q % 100, 2, 10, QLatin1Char('0'));
}

QString TextoDuracao(qint64 segundos) {
  // Example: 3725 seconds prints as "1h 2m 5s"; negative input prints as "0h 0m 0s".
  if (segundos < 0) segundos = 0;
  return QString::asprintf("%lldh %lldm %llds", static_cast<long long>(segundos / 3600),
                           static_cast<long long>((segundos % 3600) / 60), static_cast<long long>(segundos % 60));
}

QString TextoDataFimLocal(const QString& utc) {
  const QString t = utc.trimmed();
  if (t.isEmpty()) return QStringLiteral("-");
  const QDateTime dt = LerDataHoraUtc(t);
  // The date is shown in local time, so near midnight it can fall on a day other than the stored
  // UTC one.
  if (dt.isValid()) return dt.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
  const QDate dia = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));  // a date without time
  return dia.isValid() ? dia.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("-");
}

qint64 DuracaoEmSegundos(const QString& duracao, const QString& inicio, const QString& fim) {
  bool ok = false;
  qint64 s = duracao.trimmed().toLongLong(&ok);
  if (!ok) s = 0;
  // The stored duration wins when it is a whole number of at least 1; otherwise, as for blank or
  // "0", the gap from start to end is used, floored at 0 so an end before the start gives 0.
  if (s < 1) {
    const QDateTime a = LerDataHoraUtc(inicio), b = LerDataHoraUtc(fim);
    if (a.isValid() && b.isValid()) s = std::max<qint64>(0, a.secsTo(b));
  }
  return s;
}

// Compares the accent-free, case-folded keys first, so "Álvaro" and "alvaro" sort side by side;
// the plain comparison then breaks the tie so different spellings still get a fixed order.
int CompararNomesPt(const QString& a, const QString& b) {
  const int c = ChaveNome(a).compare(ChaveNome(b));
  if (c != 0) return c;
  return a.compare(b);
}

// ---- Rows and tables ----------------------------------------------------------------------------------

QString TLinhaResultado::TextoNumero() const {
  // Only candidate rows carry a number; the Brancos and Nulos rows show a dash.
  return tipo == TTipoLinhaResultado::Concorrente ? numero : QStringLiteral("—");
}

QString TLinhaResultado::TextoNome() const { return vencedor ? nome + QStringLiteral(" 🏆") : nome; }

QString TLinhaResultado::TextoVotos() const { return QString::number(votos); }

QString TLinhaResultado::TextoPercentual() const { return ::TextoPercentual(votos, base); }

QString TLinhaResultado::TextoId() const {
  // The id column stays empty for the Brancos and Nulos rows.
  return tipo == TTipoLinhaResultado::Concorrente ? QString::number(idConcorrente) : QString();
}

QStringList TLinhaResultado::Textos() const {
  return {TextoNumero(), TextoNome(), TextoVotos(), TextoPercentual(), TextoId()};
}

// Matches by candidate id, so a copy of the row held in empatados is still recognised.
bool TEmpateUltimaVaga::Empatado(qint64 idConcorrente) const {
  return std::any_of(empatados.begin(), empatados.end(),
                     [&](const TLinhaResultado& l) { return l.idConcorrente == idConcorrente; });
}

QString VagasDoEmpate(const TEmpateUltimaVaga& e) {
  // Examples: 1 place gives "na vaga única"; 3 places with 1 in dispute give "na última vaga"; 3
  // with 3 give "nas 3 vagas"; 3 with 2 give "nas 2 últimas vagas".
  if (e.vagas <= 1) return QStringLiteral("na vaga única");
  if (e.vagasEmDisputa <= 1) return QStringLiteral("na última vaga");
  if (e.vagasEmDisputa >= e.vagas) return QStringLiteral("nas %1 vagas").arg(e.vagas);
  return QStringLiteral("nas %1 últimas vagas").arg(e.vagasEmDisputa);
}

// Shows number and name when both are present, otherwise whichever one is not blank.
QString NomeNoEmpate(const TLinhaResultado& l) {
  const QString numero = l.numero.trimmed(), nome = l.nome.trimmed();
  if (numero.isEmpty()) return nome;
  return nome.isEmpty() ? numero : numero + QLatin1Char(' ') + nome;
}

QString VotosDoEmpate(const TEmpateUltimaVaga& e) {
  // Only exactly 1 takes the singular; 0 takes the plural.
  const bool um = e.votos == 1;
  QString t = QString::number(e.votos) + (um ? QStringLiteral(" voto") : QStringLiteral(" votos"));
  if (e.ponderado) t += um ? QStringLiteral(" ponderado") : QStringLiteral(" ponderados");
  return t;
}

QString TextoEmpateUltimaVaga(const TEmpateUltimaVaga& e) {
  if (!e.Existe()) return QString();
  QStringList nomes;
  for (const auto& l : e.empatados) nomes << NomeNoEmpate(l);
  return QStringLiteral("Empate %1: %2 têm %3 cada; %4 marcados para %5 %6.")
      .arg(VagasDoEmpate(e), JuntarNomesParaLeitura(nomes), VotosDoEmpate(e), QString::number(e.marcados),
           QString::number(e.vagas), e.vagas == 1 ? QStringLiteral("vaga") : QStringLiteral("vagas"));
}

// Filters on the row type as well, so only candidate rows are returned.
std::vector<TLinhaResultado> TTabelaCargo::Vencedores() const {
  std::vector<TLinhaResultado> r;
  for (const auto& l : linhas)
    if (l.tipo == TTipoLinhaResultado::Concorrente && l.vencedor) r.push_back(l);
  return r;
}

QStringList TTabelaCargo::Titulos() {
  return {QStringLiteral("Núm."), QStringLiteral("Concorrente"), QStringLiteral("Votos"), QStringLiteral("%"),
          QStringLiteral("Id")};
}

TEscolhasApuracao EscolhasDoContexto(const TContextoVotacao& c) {
  TEscolhasApuracao e;
  e.idVotacao = c.VotacaoAtualId;
  e.grupos = c.GruposSelecionados;
  e.pesos = c.ResultadoPonderado;
  // Percentages over valid votes are the inverse of the context's over-the-total flag.
  e.percentuaisSobreValidos = !c.PercentualSobreTotal;
  return e;
}

// ---- The tally ----------------------------------------------------------------------------------------

TApuracao TApuracao::Apurar(const TEscolhasApuracao& escolhas) {
  TApuracao a;
  a.escolhas_ = escolhas;
  a.escolhidos_.insert(escolhas.grupos.begin(), escolhas.grupos.end());
  const qint64 v = escolhas.idVotacao;
  // A non-positive id returns before any query runs, carrying only the choices.
  if (v <= 0) return a;
  try {
    Ler(QStringLiteral("SELECT titulo_votacao, identifica_eleitor, data_inicio_real, data_fim_real, duracao_votacao "
                       "FROM votacao WHERE id_votacao = :v"),
        v, [&](sqlite3_stmt* st) {
          a.encontrada_ = true;
          a.titulo_ = Texto(st, 0);
          a.identifica_ = Inteiro(st, 1) == 1;
          a.dataInicio_ = Texto(st, 2);
          a.dataFim_ = Texto(st, 3);
          a.duracaoTexto_ = Texto(st, 4);
        });
    // The remaining reads run only when the session row was found.
    if (!a.encontrada_) return a;
    Ler(QStringLiteral("SELECT id_grupo, peso FROM grupo WHERE id_votacao = :v"), v,
        [&](sqlite3_stmt* st) { a.pesos_[Inteiro(st, 0)] = std::max<qint64>(1, Inteiro(st, 1)); });
    Ler(QStringLiteral("SELECT id_cargo, nome, ordem_exibicao, qtde_win FROM cargo WHERE id_votacao = :v "
                       "ORDER BY ordem_exibicao, id_cargo"),
        v, [&](sqlite3_stmt* st) {
          TCargoLido c;
          c.id = Inteiro(st, 0);
          c.nome = Texto(st, 1);
          c.ordem = static_cast<int>(Inteiro(st, 2));
          // A NULL winner count reads as 0, so no winner is marked; the count is clamped to
          // 0..1000000 before the cast to int.
          const qint64 w = sqlite3_column_type(st, 3) == SQLITE_NULL ? 0 : Inteiro(st, 3);
          c.vencedores = static_cast<int>(std::clamp<qint64>(w, 0, 1000000));
          // ordemCargos_ keeps the query order (display order, then id), which Tabelas follows;
          // cargos_ is looked up by id.
          a.ordemCargos_.push_back(c.id);
          a.cargos_.emplace(c.id, std::move(c));
        });
    Ler(QStringLiteral("SELECT c.id_concorrente, c.id_cargo, c.numero, c.nome FROM concorrente c "
                       "JOIN cargo g ON g.id_cargo = c.id_cargo WHERE g.id_votacao = :v ORDER BY c.id_concorrente"),
        v, [&](sqlite3_stmt* st) {
          auto it = a.cargos_.find(Inteiro(st, 1));
          // Candidates of a position not read above are skipped; within a position they arrive in
          // id order.
          if (it == a.cargos_.end()) return;
          it->second.concorrentes.push_back({Inteiro(st, 0), Texto(st, 2), Texto(st, 3)});
        });

    // The one pass over the votes. Consecutive votes usually share a position and a group, so the
    // last buckets are kept at hand.
    qint64 ultimoCargo = 0, ultimoGrupo = 0;
    TVotosCargo* cargo = nullptr;
    TContagemGrupo* grupo = nullptr;
    Ler(QStringLiteral("SELECT id_cargo, id_concorrente, tipo_voto, id_grupo FROM voto WHERE id_votacao = :v"), v,
        [&](sqlite3_stmt* st) {
          const qint64 idCargo = Inteiro(st, 0);
          const qint64 idGrupo = Inteiro(st, 3);
          if (!cargo || idCargo != ultimoCargo) {
            cargo = &a.votos_[idCargo];
            ultimoCargo = idCargo;
            // Switching position resets the group, so a group bucket is never reused across
            // positions.
            grupo = nullptr;
          }
          if (!grupo || idGrupo != ultimoGrupo) {
            grupo = &cargo->porGrupo[idGrupo];
            ultimoGrupo = idGrupo;
          }
          const auto* tipo = sqlite3_column_text(st, 2);
          // Only the first character of tipo_voto decides; any other value or NULL is not counted,
          // though its position and group buckets have already been created.
          const char t = tipo ? static_cast<char>(tipo[0]) : '\0';
          if (t == 'v') {
            ++grupo->validos;
            // A valid vote with a NULL candidate counts as valid but goes to no candidate.
            if (sqlite3_column_type(st, 1) != SQLITE_NULL) ++grupo->porConcorrente[Inteiro(st, 1)];
          } else if (t == 'b') {
            ++grupo->brancos;
          } else if (t == 'n') {
            ++grupo->nulos;
          }
        });
  } catch (const ErroBanco& e) {
    // An error already shown is passed on unchanged; otherwise it is reported here and rethrown as
    // ErroBanco with the same text and code.
    if (e.Mostrado()) throw;
    AvisarFalhaDoBanco(QStringLiteral("db.query_open_fail"), QStringLiteral("Erro ao acessar banco de dados."), e);
    throw ErroBanco(e.what(), e.codigo(), true);
  } catch (const std::exception& e) {
    AvisarFalhaDoBanco(QStringLiteral("db.query_open_fail"), QStringLiteral("Erro ao acessar banco de dados."), e);
    // Any other exception is reported in the same way and becomes an ErroBanco with code 0.
    throw ErroBanco(e.what(), 0, true);
  }
  // Filtering and weighting apply only when the session identifies voters; filtering also needs at
  // least one chosen group.
  a.filtra_ = a.identifica_ && !a.escolhidos_.empty();
  a.pondera_ = a.identifica_ && escolhas.pesos;
  return a;
}

// With no filter, every group counts.
bool TApuracao::GrupoConta(qint64 idGrupo) const { return !filtra_ || escolhidos_.count(idGrupo) > 0; }

qint64 TApuracao::PesoDoGrupo(qint64 idGrupo) const {
  if (!pondera_) return 1;
  const auto it = pesos_.find(idGrupo);
  return it == pesos_.end() ? 1 : it->second;
}

TResumoApuracao TApuracao::Resumo(qint64 idCargo) const {
  TResumoApuracao r;
  // Counts here are never multiplied by weights, unlike in Tabela; with idCargo 0 or less, the
  // counts of every position are added together.
  r.restrito = idCargo > 0 || filtra_;
  for (const auto& [cargo, votos] : votos_) {
    if (idCargo > 0 && cargo != idCargo) continue;
    for (const auto& [grupo, c] : votos.porGrupo) {
      if (!GrupoConta(grupo)) continue;
      r.validos += c.validos;
      r.brancos += c.brancos;
      r.nulos += c.nulos;
    }
  }
  r.total = r.validos + r.brancos + r.nulos;
  r.data = TextoDataFimLocal(dataFim_);
  r.duracaoSegundos = DuracaoEmSegundos(duracaoTexto_, dataInicio_, dataFim_);
  r.duracao = r.duracaoSegundos > 0 ? TextoDuracao(r.duracaoSegundos) : QStringLiteral("-");
  return r;
}

TTabelaCargo TApuracao::Tabela(qint64 idCargo) const {
  TTabelaCargo t;
  t.idCargo = idCargo;
  t.ponderado = pondera_;
  t.percentualSobreTotal = !escolhas_.percentuaisSobreValidos;
  const auto itCargo = cargos_.find(idCargo);
  if (itCargo == cargos_.end()) return t;
  const TCargoLido& cargo = itCargo->second;
  t.encontrado = true;
  t.nomeCargo = cargo.nome;
  t.ordem = cargo.ordem;
  t.vencedores = cargo.vencedores;
  // A session that identifies voters and has groups, but with none chosen, yields an empty table
  // flagged semGrupos instead of any counts.
  if (identifica_ && !pesos_.empty() && escolhidos_.empty()) {
    t.semGrupos = true;
    return t;
  }

  std::unordered_map<qint64, qint64> porConcorrente;
  const auto itVotos = votos_.find(idCargo);
  if (itVotos != votos_.end()) {
    for (const auto& [grupo, c] : itVotos->second.porGrupo) {
      if (!GrupoConta(grupo)) continue;
      // Each group's counts are multiplied by its weight; for example, 4 valid votes in a group of
      // weight 3 add 12.
      const qint64 peso = PesoDoGrupo(grupo);
      t.validos += c.validos * peso;
      t.brancos += c.brancos * peso;
      t.nulos += c.nulos * peso;
      for (const auto& [conc, n] : c.porConcorrente) porConcorrente[conc] += n * peso;
    }
  }
  // The base is every weighted vote when percentages are over the total, else valid votes only.
  t.base = t.percentualSobreTotal ? t.validos + t.brancos + t.nulos : t.validos;

  std::vector<TLinhaResultado> linhas;
  linhas.reserve(cargo.concorrentes.size() + 2);
  for (const auto& c : cargo.concorrentes) {
    TLinhaResultado l;
    l.idConcorrente = c.id;
    l.numero = c.numero;
    l.nome = c.nome;
    const auto it = porConcorrente.find(c.id);
    l.votos = it == porConcorrente.end() ? 0 : it->second;
    linhas.push_back(std::move(l));
  }
  // Being stable, the sort keeps candidate id order for rows equal in both votes and name.
  std::stable_sort(linhas.begin(), linhas.end(), [](const TLinhaResultado& a, const TLinhaResultado& b) {
    if (a.votos != b.votos) return a.votos > b.votos;
    return CompararNomesPt(a.nome, b.nome) < 0;
  });

  // Winners: the first w rows, and whoever ties with the last of them above 0 votes. Nobody when the
  // position has no valid vote under the filter.
  const int w = t.vencedores;
  qint64 corte = 0;
  int marcados = 0;
  // Example with w = 2 and votes 10, 7, 7, 3: rows 1 and 2 win and corte = 7; row 3 ties at 7 and
  // is marked too, row 4 is not, so marcados = 3.
  if (w > 0 && t.validos > 0) {
    bool temCorte = false;
    for (size_t i = 0; i < linhas.size(); ++i) {
      const int pos = static_cast<int>(i) + 1;
      if (pos <= w) {
        linhas[i].vencedor = true;
        if (pos == w) {
          temCorte = true;
          corte = linhas[i].votos;
        }
      } else {
        // The first w rows are marked even with 0 votes, but rows past w tying at 0 are not.
        linhas[i].vencedor = temCorte && linhas[i].votos == corte && linhas[i].votos > 0;
      }
      marcados += linhas[i].vencedor ? 1 : 0;
    }
  }

  // Blank and null rows are appended after sorting and marking, so they never rank or win; they
  // appear only when percentages are over the total.
  if (t.percentualSobreTotal) {
    TLinhaResultado b;
    b.tipo = TTipoLinhaResultado::Brancos;
    b.nome = QStringLiteral("Brancos");
    b.votos = t.brancos;
    linhas.push_back(b);
    TLinhaResultado n;
    n.tipo = TTipoLinhaResultado::Nulos;
    n.nome = QStringLiteral("Nulos");
    n.votos = t.nulos;
    linhas.push_back(n);
  }
  for (auto& l : linhas) {
    l.base = t.base;
    // The double is kept beside the exact text that TextoPercentual builds from votos and base; a
    // base of 0 gives 0.
    l.percentual = t.base > 0 ? static_cast<double>(l.votos) * 100.0 / static_cast<double>(t.base) : 0.0;
  }
  t.linhas = std::move(linhas);

  // More marked than places: the tie at the last place, every marked row with the last winner's count.
  if (marcados > w) {
    TEmpateUltimaVaga& e = t.empate;
    e.vagas = w;
    e.marcados = marcados;
    e.votos = corte;
    e.ponderado = t.ponderado;
    int acima = 0;
    for (const auto& l : t.linhas) {
      if (!l.vencedor) continue;
      if (l.votos == corte) e.empatados.push_back(l);
      else ++acima;
    }
    e.vagasEmDisputa = w - acima;
  }
  return t;
}

std::vector<TTabelaCargo> TApuracao::Tabelas() const {
  std::vector<TTabelaCargo> r;
  r.reserve(ordemCargos_.size());
  // One table per position in display order, each built on its own by Tabela.
  for (const qint64 id : ordemCargos_) r.push_back(Tabela(id));
  return r;
}
