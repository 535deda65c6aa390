// The results of one position as the results screen shows them, under a summary of the election's end,
// duration, vote totals, percentage base and the filtered groups.
#include <QDateTime>
#include <QRegularExpression>
#include <stdexcept>

#include "core/udat.h"
#include "core/urelogio.h"
#include "documents/ugeradores.h"
#include "documents/uimpressaociranduvel.h"
#include "documents/upaginasecao.h"
#include "documents/uresumogrupos.h"
#include "documents/utextosdata.h"

namespace {

const QString kArial = QStringLiteral("Arial");

TDtm& D() {
  if (!Dtm) throw std::runtime_error("O módulo de dados não foi criado.");
  return *Dtm;
}

// The number of lines the text wraps to in Arial 9 at that width. ResumirGrupos uses it to keep
// the group note within three lines.
int LinhasQuebradas(const QString& texto, double largura) {
  return static_cast<int>(QuebrarTexto(kArial, 9, texto, largura).size());
}

// A date-time (UTC) from the first listed column that holds one.
QDateTime LerDataHoraPorNomes(const TQuery& q, const QStringList& nomes) {
  // Names are tried in order. A column that is absent or null is skipped, and when no column has a
  // value the result is an invalid QDateTime, which the caller treats as unknown.
  for (const QString& n : nomes)
    if (q.TemCampo(n)) {
      const TCampo c = q.FieldByName(n);
      if (!c.IsNull()) return DataHoraUtcDoBanco(c.Valor());
    }
  return {};
}

// Works like the date reader, but a value LerBooleano cannot read is also skipped, so a later name
// still gets its turn. With nothing readable the answer is false.
bool LerBooleanoPorNomes(const TQuery& q, const QStringList& nomes) {
  for (const QString& n : nomes)
    if (q.TemCampo(n)) {
      const TCampo c = q.FieldByName(n);
      if (c.IsNull()) continue;
      const auto [achou, valor] = LerBooleano(c.Valor());
      if (achou) return valor;
    }
  return false;
}

// The four counts are compared as a whole by the defaulted ==. PreencherResumoResultado uses this
// to tell whether the chosen groups hold every vote.
struct TContagemResumo {
  qint64 total = 0, validos = 0, brancos = 0, nulos = 0;
  bool operator==(const TContagemResumo&) const = default;
};

// The position's votes of the election, one by one; only those of the groups listed (ids already
// checked as numbers, separated by commas) when `grupos` is not empty. All 0 when the read fails.
TContagemResumo ContarVotosDoCargo(qint64 idVotacao, qint64 idCargo, const QString& grupos) {
  TDtm& d = D();
  QString sql = QStringLiteral("SELECT COUNT(1) AS total, "
                               "COALESCE(SUM(CASE WHEN tipo_voto = 'valido' THEN 1 ELSE 0 END), 0) AS validos, "
                               "COALESCE(SUM(CASE WHEN tipo_voto = 'branco' THEN 1 ELSE 0 END), 0) AS brancos, "
                               "COALESCE(SUM(CASE WHEN tipo_voto = 'nulo' THEN 1 ELSE 0 END), 0) AS nulos "
                               "FROM voto WHERE id_votacao = :v AND id_cargo = :c");
  if (!grupos.isEmpty()) sql += QStringLiteral(" AND id_grupo IN (") + grupos + QLatin1Char(')');
  d.P(sql, {{QStringLiteral("v"), idVotacao}, {QStringLiteral("c"), idCargo}});
  TContagemResumo r;
  // With no row all four counts stay 0, and so does any failed read that leaves Eof set.
  if (!d.Query.Eof()) {
    r.total = d.Query.Field(0).AsInteger();
    r.validos = d.Query.Field(1).AsInteger();
    r.brancos = d.Query.Field(2).AsInteger();
    r.nulos = d.Query.Field(3).AsInteger();
  }
  d.Query.Close();
  return r;
}

}  // namespace

// Returns {found, value}. Integer and bool types are read directly. Anything else becomes trimmed
// lower-case text, which is matched against the yes and no words and then tried as an integer.
// Examples: "Sim" gives {true, true}, "2" gives {true, true}, "talvez" and a null give {false,
// false}.
std::pair<bool, bool> LerBooleano(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return {false, false};
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return {true, v.toLongLong() != 0};
    case QMetaType::Bool:
      return {true, v.toBool()};
    default:
      break;
  }
  const QString t = v.toString().trimmed().toLower();
  if (t.isEmpty()) return {false, false};
  static const QStringList sim{"1", "true", "sim", "s", "on"};
  static const QStringList nao{"0", "false", "nao", "não", "n", "off"};
  if (sim.contains(t)) return {true, true};
  if (nao.contains(t)) return {true, false};
  bool ok = false;
  const qint64 n = t.toLongLong(&ok);
  if (ok) return {true, n != 0};
  return {false, false};
}

// Hours and minutes, with the seconds dropped; hours do not wrap at 24. Example: 93784 s gives 26
// h, a remainder of 184 s and 3 min, so "26:03".
QString FormatarDuracaoHoras(qint64 segundos) {
  if (segundos <= 0) return QStringLiteral("00:00");
  return QStringLiteral("%1:%2")
      .arg(segundos / 3600, 2, 10, QLatin1Char('0'))
      .arg((segundos % 3600) / 60, 2, 10, QLatin1Char('0'));
}

// Replaces the trophy with a star and collapses each run of spaces to one, looping until no double
// space is left, then trims.
QString LimparTextoResultado(const QString& texto) {
  QString t = texto;
  t.replace(QStringLiteral("🏆"), QStringLiteral("★"));
  while (t.contains(QStringLiteral("  "))) t.replace(QStringLiteral("  "), QStringLiteral(" "));
  return t.trimmed();
}

// Returns the note text and its wrapped line count. Text that does not start with "Grupos:" comes
// back as it is, with a blank turned into a dash. Otherwise names are added one by one while the
// text fits three lines. Example: 10 names where 6 fit gives "Grupos: a, b, c, d, e, f, (+4)". If
// the "(+4)" pushes it past three lines, the result has 5 names and "(+5)".
std::pair<QString, int> ResumirGrupos(const QString& texto, double largura) {
  QString t = texto.trimmed();
  if (t.isEmpty()) t = QStringLiteral("—");
  const QString prefixo = QStringLiteral("Grupos:");
  if (!t.startsWith(prefixo)) return {t, LinhasQuebradas(t, largura)};
  QStringList nomes;
  for (const QString& n : t.mid(prefixo.size()).split(QLatin1Char(',')))
    if (!n.trimmed().isEmpty()) nomes << n.trimmed();
  auto montar = [&](int k) {
    QString r = prefixo;
    for (int i = 0; i < k; ++i) r += (i == 0 ? QStringLiteral(" ") : QStringLiteral(", ")) + nomes[i];
    return r;
  };
  int k = 0;
  while (k < nomes.size() && LinhasQuebradas(montar(k + 1), largura) <= 3) ++k;
  if (k == nomes.size()) {
    const QString r = montar(k);
    return {r, LinhasQuebradas(r, largura)};
  }
  auto comResto = [&](int kk) { return montar(kk) + QStringLiteral(", (+%1)").arg(nomes.size() - kk); };
  QString r = comResto(k);
  while (LinhasQuebradas(r, largura) > 3 && k >= 1) r = comResto(--k);
  return {r, LinhasQuebradas(r, largura)};
}

// Runs one query per id. Items that are not positive integers are skipped, and an unknown id or a
// blank name shows as the number. Example: "3, x, 5", with group 3 named "Alunos" and no group 5,
// gives "Alunos, 5".
QString NomesDosGrupos(const QString& ids) {
  QStringList nomes;
  for (const QString& item : ids.split(QLatin1Char(','))) {
    bool ok = false;
    const qint64 id = item.trimmed().toLongLong(&ok);
    if (!ok || id <= 0) continue;
    TDtm& d = D();
    d.P(QStringLiteral("SELECT nome FROM grupo WHERE id_grupo = :id"), {{QStringLiteral("id"), id}});
    QString nome = d.Query.Eof() ? QString() : d.Query.Field(0).AsString().trimmed();
    d.Query.Close();
    nomes << (nome.isEmpty() ? QString::number(id) : nome);
  }
  return nomes.join(QStringLiteral(", "));
}

// Writes all four summary lines: end time and duration, raw vote totals with a label, the
// percentage base, and the group names. Because the query reads every column, each value is looked
// up under several possible column names.
void PreencherResumoResultado(qint64 idVotacao, qint64 idCargo, TOpcoesImpressao& op, bool percentualSobreTotal,
                              bool ponderado) {
  TDtm& d = D();
  d.P(QStringLiteral("SELECT * FROM votacao WHERE id_votacao = :id"), {{QStringLiteral("id"), idVotacao}});
  QDateTime inicio, fim;
  bool identifica = false;
  if (!d.Query.Eof()) {
    inicio = LerDataHoraPorNomes(d.Query, {"data_inicio_real", "inicio", "iniciado_em", "data_inicio", "inicio_em",
                                           "datahora_inicio", "data_hora_inicio"});
    fim = LerDataHoraPorNomes(d.Query, {"data_fim_real", "termino", "fim", "encerrado_em", "data_fim", "fim_em",
                                        "datahora_fim", "data_hora_fim"});
    identifica = LerBooleanoPorNomes(
        d.Query, {"identifica_eleitor", "identificacao_eleitor", "identifica", "identificar_eleitor"});
  }
  d.Query.Close();
  // Without voter identification, the selected groups are cleared before anything below reads
  // them, and no group line is shown.
  if (!identifica) {
    op.GruposSelecionados.clear();
    op.LinhasResumo[3].clear();
  }
  // With no end time stored, the end is taken as now, so the duration runs to the moment of
  // printing.
  if (!fim.isValid()) fim = AgoraUtc();
  // The duration is 0 when the start is unknown or not before the end.
  const qint64 duracao = inicio.isValid() && fim > inicio ? inicio.secsTo(fim) : 0;
  op.LinhasResumo[0] = QStringLiteral("Término: ") + fim.toLocalTime().toString(QStringLiteral("hh:mm, dd/MM/yyyy")) +
                       QStringLiteral(" | Duração: ") + FormatarDuracaoHoras(duracao);

  // The position's votes as stored: every group, one by one.
  const TContagemResumo todos = ContarVotosDoCargo(idVotacao, idCargo, QString());
  // The table beside them may count differently: only the chosen groups, or each vote by its group's
  // weight. The line then says what it counts.
  const bool pesos = identifica && ponderado;
  bool outrosGrupos = false;
  if (identifica) {
    QStringList ids;
    for (const QString& item : op.GruposSelecionados.split(QLatin1Char(','))) {
      bool ok = false;
      const qint64 id = item.trimmed().toLongLong(&ok);
      if (ok && id > 0) ids << QString::number(id);
    }
    // The count for the chosen groups is compared with the count for all groups. A difference
    // means the chosen groups leave votes out, so the label says the totals cover all groups. If
    // the chosen groups hold every vote, the plain label stays.
    if (!ids.isEmpty()) outrosGrupos = !(ContarVotosDoCargo(idVotacao, idCargo, ids.join(QLatin1Char(','))) == todos);
  }
  QString rotulo = QStringLiteral("Votos Apurados");
  if (pesos && outrosGrupos) rotulo = QStringLiteral("Votos registrados (todos os grupos, sem pesos)");
  else if (pesos) rotulo = QStringLiteral("Votos registrados (sem pesos)");
  else if (outrosGrupos) rotulo = QStringLiteral("Votos registrados (todos os grupos)");
  op.LinhasResumo[1] = QStringLiteral("%1: %2 | Válidos: %3 | Brancos: %4 | Nulos: %5")
                           .arg(rotulo)
                           .arg(todos.total)
                           .arg(todos.validos)
                           .arg(todos.brancos)
                           .arg(todos.nulos);
  QString base = percentualSobreTotal ? QStringLiteral("% Sobre votos apurados") : QStringLiteral("% Sobre votos válidos");
  if (pesos) base += QStringLiteral(" | Pesos dos Grupos Aplicados (tabela em votos ponderados)");
  base = base.trimmed();
  // base is never blank here, so the dash only guards the slot.
  op.LinhasResumo[2] = base.isEmpty() ? QStringLiteral("—") : base;
  const QString ids = op.GruposSelecionados.trimmed();
  op.LinhasResumo[3] = identifica && !ids.isEmpty() ? QStringLiteral("Grupos: ") + NomesDosGrupos(ids) : QString();
}

TDocumentoPtr GerarResultadoPorCargo(const TTabelaTextos& grade, const QString& titulo, const QString& nomeCargo,
                                     TOpcoesImpressao& opcoes) {
  // Changes go to a copy, so the caller's options stay as they were.
  TOpcoesImpressao op = opcoes;
  // The title already in the options wins. The given title only fills in a blank one.
  if (op.TituloVotacao.trimmed().isEmpty()) op.TituloVotacao = titulo.trimmed();
  auto doc = std::make_unique<TDocumentoRelatorio>();
  TPaginaSecao s;
  s.Doc = doc.get();
  s.Orientacao = op.Orientacao;
  s.RotuloSempre = true;
  s.Params = PreparacaoPadrao(*doc, op,
                              {QStringLiteral("Ciranduvel – Resultado por cargo – %s"),
                               QStringLiteral("Resultado detalhado por concorrente"),
                               QStringLiteral("Ciranduvel; Resultado; Cargo"), QStringLiteral("Resultado"), QString()},
                              &s.Paleta);
  const QString traco = QStringLiteral("—");
  for (int i = 0; i < 3; ++i) {
    const QString l = op.LinhasResumo[i].trimmed();
    s.Pilulas << (l.isEmpty() ? traco : l);
  }
  QString nota = op.LinhasResumo[3].trimmed();
  // With no group names, the raw group ids are used, and with neither, a dash.
  if (nota.isEmpty())
    nota = op.GruposSelecionados.trimmed().isEmpty() ? traco
                                                     : QStringLiteral("Grupos: ") + op.GruposSelecionados.trimmed();
  const auto [texto, linhas] = ResumirGrupos(nota, LarguraNotaSecao());
  s.Nota = texto;
  s.LinhasNota = linhas;

  // The first page opens before the grid check, so even the no-data message sits under the
  // position's label.
  NovaPaginaSecao(s, true, nomeCargo, true);
  // Each row writes cells 0 to 3, so fewer than four columns is treated as having no data.
  if (grade.Linhas.empty() || grade.Colunas.size() < 4) {
    AdicionarTexto(s.Pagina, kArial, s.x0 + 6, s.y + 4, s.w0 - 12, QStringLiteral("Nenhum dado disponível para este cargo."),
                   10, false, 0, s.Paleta.CorDoTexto, false);
    return doc;
  }
  const bool mono = s.Paleta.Monocromatico;
  for (size_t i = 0; i < grade.Linhas.size(); ++i) {
    if (s.y + 7 > s.yLimite - 6) NovaPaginaSecao(s, false, nomeCargo, true);
    const bool primeira = i == 0;
    // The first row gets a highlight box, a bold number and name, and the accent colour, unless
    // the palette is monochrome.
    if (primeira && !mono) AdicionarCaixa(s.Pagina, s.xTabela, s.y - 1, s.wTabela, 8, s.Paleta.CorFundoNota, 0);
    const QStringList& l = grade.Linhas[i];
    // A short row gets empty cells instead of indexing past its end.
    auto celula = [&](int k) { return k < l.size() ? l[k].trimmed() : QString(); };
    TEstiloLinhaSecao e;
    e.NumNegrito = e.NomeNegrito = primeira;
    e.CorNum = primeira && !mono ? s.Paleta.CorRealceTom : s.Paleta.CorDoTexto;
    e.CorNome = e.CorValores = s.Paleta.CorDoTexto;
    AdicionarLinhaSecao(s, {celula(0), LimparTextoResultado(celula(1)), celula(2), celula(3)}, e);
  }
  // A tie that marks more than the places is told under the table, whole, in lines of the table's width.
  const QString empate = grade.NotaEmpate.trimmed();
  if (!empate.isEmpty()) {
    // Both in mm: kPasso is the step between lines and kAltura is the box height of each line.
    constexpr double kPasso = 4.6, kAltura = 4.2;
    const QStringList linhas = QuebrarTexto(kArial, 9, empate, s.wTabela - 4);
    // The note is written as one block. If it does not fit above yLimite − 6, all of it moves to a
    // new page instead of being split.
    if (s.y + 1 + kPasso * static_cast<double>(linhas.size()) > s.yLimite - 6) {
      // A page of the position for the note alone: its label, no table header above no row.
      const bool sempre = s.RotuloSempre;
      // The flag is restored right away, so later page breaks label their pages as before.
      s.RotuloSempre = false;
      NovaPaginaSecao(s, false, nomeCargo.trimmed().isEmpty() ? QStringLiteral("Cargo") : nomeCargo, false);
      s.RotuloSempre = sempre;
    }
    double y = s.y + 1;
    for (const QString& l : linhas) {
      AdicionarTextoNaCaixa(s.Pagina, kArial, s.xTabela + 2, y, s.wTabela - 4, kAltura, l, 9, false, 0,
                            s.Paleta.CorDoTexto);
      y += kPasso;
    }
    // s.y moves past the note, so anything drawn later starts below it.
    s.y = y;
  }
  return doc;
}
