/*
 * Reads and writes the booth settings of an election through the shared Dtm query, each read
 * binding the election id as :v. LerLinha is the single read path: it hands the first row to a
 * callback and closes the query whether or not the callback throws, and Contar turns that row's
 * first column into an integer (0 when there is no row). LerProntidaoUrna and AberturaACorrigir
 * build their lists from LerAberturaUrna plus count queries, so item order matters: the first item
 * is what the status line shows. MarcarInicioVotacao is the only place that queues several writes
 * and commits them with one Executar.
 */
#include "booth/uconfig_urna.h"

#include <QDateTime>
#include <functional>

#include "core/udat.h"
#include "core/uqrcode.h"
#include "core/uvotacoes.h"

namespace {

// The parameter name every query here binds the election id to, as :v in the SQL.
const QString kV = QStringLiteral("v");

// Runs a SELECT on the shared query and hands its first row to fn (nothing without a row).
void LerLinha(const QString& sql, qint64 idVotacao, const std::function<void(const TQuery&)>& fn) {
  // The callbacks passed in only copy fields out of the row, because the query is closed as soon
  // as LerLinha returns.
  Dtm->P(sql, {{kV, idVotacao}});
  try {
    if (!Dtm->Query.Eof()) fn(Dtm->Query);
  } catch (...) {
    Dtm->Query.Close();
    throw;
  }
  Dtm->Query.Close();
}

// Returns the first column of the first row; with no row (for example an election id that does not
// exist) it stays 0.
qint64 Contar(const QString& sql, qint64 idVotacao) {
  qint64 n = 0;
  LerLinha(sql, idVotacao, [&](const TQuery& q) { n = q.Field(0).AsInteger(); });
  return n;
}

// A date-time the database wrote in UTC as local "dd/MM/yyyy hh:mm"; empty when it is not one.
QString DataHoraLocalDeUtc(const QString& texto) {
  const QString t = texto.trimmed();
  // The formats are tried in order and the first valid parse wins; left(19) drops anything after
  // the seconds, such as fractions or a zone suffix, so those forms still parse.
  for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm:ss"}) {
    QDateTime dt = QDateTime::fromString(t.left(19), QString::fromLatin1(f));
    if (dt.isValid()) {
      // The parsed value carries no zone, so it is marked UTC before conversion; without this
      // toLocalTime would treat it as already local.
      dt.setTimeSpec(Qt::UTC);
      return dt.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    }
  }
  return QString();
}

// The LEFT JOIN keeps positions with no candidate, and COUNT of k.id_concorrente ignores the NULL
// row, so those positions get 0 and pass the HAVING; the outer COUNT gives how many such positions
// there are.
const QString kSemCandidato = QStringLiteral(
    "SELECT COUNT(*) FROM (SELECT c.id_cargo FROM cargo c LEFT JOIN concorrente k ON k.id_cargo = c.id_cargo "
    "WHERE c.id_votacao = :v GROUP BY c.id_cargo HAVING COUNT(k.id_concorrente) = 0)");
// Same shape as kSemCandidato with HAVING = 1: the number of positions with exactly one candidate,
// used only for the "IMPORTANTE" line.
const QString kUmCandidato = QStringLiteral(
    "SELECT COUNT(*) FROM (SELECT c.id_cargo FROM cargo c LEFT JOIN concorrente k ON k.id_cargo = c.id_cargo "
    "WHERE c.id_votacao = :v GROUP BY c.id_cargo HAVING COUNT(k.id_concorrente) = 1)");

}  // namespace

void GravarAjusteUrna(qint64 idVotacao, TAjusteUrna ajuste, int valor) {
  // The column comes from this fixed table, never from outside.
  const char* coluna = "dispositivo_votacao";
  // The initial value also covers an ajuste outside the listed enumerators, which then writes
  // dispositivo_votacao.
  switch (ajuste) {
    case TAjusteUrna::DispositivoVotacao: coluna = "dispositivo_votacao"; break;
    case TAjusteUrna::DispositivoControle: coluna = "dispositivo_controle"; break;
    case TAjusteUrna::Monitor: coluna = "monitor"; break;
    case TAjusteUrna::ModoTela: coluna = "modo_tela"; break;
    case TAjusteUrna::Automatico: coluna = "automatico"; break;
    case TAjusteUrna::ModoVoz: coluna = "modo_voz"; break;
  }
  // Only the column name is spliced into the SQL; the value and the id stay bound parameters.
  Dtm->E(QStringLiteral("UPDATE votacao SET %1 = :x WHERE id_votacao = :v").arg(QLatin1String(coluna)),
         {{QStringLiteral("x"), static_cast<qint64>(valor)}, {kV, idVotacao}});
}

bool DispositivosConflitam(int votacao, int controle) {
  // Example: votacao 1 (Teclado) with controle 0 (Teclado) conflicts, while votacao 1 with
  // controle 1 does not, since the codes of the two devices are numbered differently.
  return (votacao == 1 && controle == 0) || (votacao == 2 && controle == 1);
}

QString TextoConflitoDispositivos() {
  return QStringLiteral("CORRIGIR: o dispositivo de votação não pode ser o mesmo do dispositivo de controle.");
}

bool ModoTelaConhecido(int modoTela) { return modoTela == 0 || modoTela == 1; }

QString TextoModoTelaDesconhecido() {
  return QStringLiteral("CORRIGIR: escolha novamente a Interface (Clássica ou Cartões).");
}

bool DispositivoVotacaoConhecido(int dispositivoVotacao) { return dispositivoVotacao >= 0 && dispositivoVotacao <= 2; }

bool DispositivoControleConhecido(int dispositivoControle) { return dispositivoControle >= 0 && dispositivoControle <= 2; }

QString TextoDispositivoVotacaoDesconhecido() {
  return QStringLiteral("CORRIGIR: escolha novamente o Dispositivo de Votação (Mouse, Teclado ou Teclado Numérico).");
}

QString TextoDispositivoControleDesconhecido() {
  return QStringLiteral("CORRIGIR: escolha novamente o Dispositivo de Controle (Teclado, Teclado Numérico ou Mouse).");
}

QStringList AjustesUrnaACorrigir(int modoTela, int dispositivoVotacao, int dispositivoControle) {
  QStringList l;
  if (!ModoTelaConhecido(modoTela)) l << TextoModoTelaDesconhecido();
  // With modo_tela 1 (cards) a bad voting device is not reported; the conflict check still runs on
  // the raw value below.
  if (modoTela != 1 && !DispositivoVotacaoConhecido(dispositivoVotacao)) l << TextoDispositivoVotacaoDesconhecido();
  if (!DispositivoControleConhecido(dispositivoControle)) l << TextoDispositivoControleDesconhecido();
  // Runs even when a device is unknown; an unknown value never matches either pair, so it adds no
  // second line.
  if (DispositivosConflitam(dispositivoVotacao, dispositivoControle)) l << TextoConflitoDispositivos();
  return l;
}

QString TextoIdentificacaoSemEleitores() {
  return QStringLiteral("CORRIGIR: a Identificação de Eleitor está ativa sem eleitores.");
}

QString TextoLinkLongoDemais() {
  return QStringLiteral("CORRIGIR: o link é longo demais para o QR Code; na tela Materiais, limpe-o e salve um de ") +
         TextoLimiteLinkQr() + QLatin1Char('.');
}

bool LinkImpressoLongoDemais(int usarlink, const QString& link) {
  return usarlink == 1 && !link.trimmed().isEmpty() && !CabeNoQRCode(link);
}

QStringList AberturaACorrigir(const TAberturaUrna& a, bool inicio) {
  QStringList l = AjustesUrnaACorrigir(a.modo_tela, a.dispositivo_votacao, a.dispositivo_controle);
  // eleitores is only filled when the row was found, so a missing election never reports this
  // line.
  if (a.identifica_eleitor == 1 && a.eleitores == 0) l << TextoIdentificacaoSemEleitores();
  if (inicio && LinkImpressoLongoDemais(a.usarlink, a.link)) l << TextoLinkLongoDemais();
  return l;
}

TProntidaoUrna LerProntidaoUrna(qint64 idVotacao) {
  TProntidaoUrna p;
  const TAberturaUrna a = LerAberturaUrna(idVotacao);
  const int status = a.status, modoTela = a.modo_tela, modoVoz = a.modo_voz;
  // Two items are shown in full; one item, or three or more, shows only the first. Example: three
  // CORRIGIR items give a one-line status naming the first.
  auto mostrar = [&](const QStringList& lista) {
    if (lista.size() == 2) p.linhas = lista;
    else if (!lista.isEmpty()) p.linhas = {lista.first()};
  };
  // An election in voting skips the missing-item checks and the link check (inicio false); any
  // other status, closed included, goes through the full pre-start checks below.
  if (status == 1) {
    p.emVotacao = true;
    // What keeps "Continuar" from opening the booth keeps "Iniciar" too: the line names it here as well.
    p.corrigir = AberturaACorrigir(a, false);
    if (!p.corrigir.isEmpty()) {
      p.insignia = 0;
      p.fundoTexto = CorAmbarEscura;
      mostrar(p.corrigir);
      return p;
    }
    p.insignia = 2;
    p.linhas = {QStringLiteral("VOTAÇÃO EM CURSO")};
    p.fundoTexto = CorPrimariaEscura;
    return p;
  }

  // The BRANCO items only decide the status when nothing needs correcting; a CORRIGIR item always
  // takes priority over them.
  if (Contar(QStringLiteral("SELECT COUNT(*) n FROM cargo WHERE id_votacao = :v"), idVotacao) == 0)
    p.branco << QStringLiteral("BRANCO: cadastre pelo menos um cargo.");
  if (Contar(kSemCandidato, idVotacao) > 0)
    p.branco << QStringLiteral("BRANCO: cadastre pelo menos um concorrente em cada cargo.");
  // Audio for positions is only required with guided voice on; missing candidate audio is merely a
  // warning further down.
  if (modoVoz == 1 &&
      Contar(QStringLiteral("SELECT COUNT(*) n FROM cargo WHERE id_votacao = :v AND (som IS NULL OR length(som) = 0)"),
             idVotacao) > 0)
    p.corrigir << QStringLiteral("CORRIGIR: faltam áudios em cargos.");
  // Only the cards interface (modo_tela 1) needs a photo for every candidate.
  if (modoTela == 1 &&
      Contar(QStringLiteral("SELECT COUNT(*) n FROM concorrente WHERE id_cargo IN (SELECT id_cargo FROM cargo WHERE "
                            "id_votacao = :v) AND (foto IS NULL OR length(foto) = 0)"),
             idVotacao) > 0)
    p.corrigir << QStringLiteral("CORRIGIR: todos os concorrentes precisam ter imagem na Interface Cartaz");
  // INICIAR prints the zero report first: a link it cannot print keeps it off as well.
  p.corrigir << AberturaACorrigir(a, true);

  // insignia 0 with amber for items to correct, 2 with the primary colour when ready, 1 on white
  // when only items are missing; only the ready case sets podeAbrir.
  if (!p.corrigir.isEmpty()) {
    p.insignia = 0;
    p.fundoTexto = CorAmbarEscura;
    mostrar(p.corrigir);
  } else if (p.branco.isEmpty()) {
    p.insignia = 2;
    p.fundoTexto = CorPrimariaEscura;
    p.podeAbrir = true;
    p.linhas = {QStringLiteral("OK: Pronto para iniciar.")};
    // The ready status can gain up to two warning lines, but they never block the opening.
    if (Contar(kUmCandidato, idVotacao) > 0) p.linhas << QStringLiteral("IMPORTANTE: Há cargos com apenas um concorrente");
    if (modoVoz == 1 &&
        Contar(QStringLiteral("SELECT COUNT(*) n FROM concorrente WHERE id_cargo IN (SELECT id_cargo FROM cargo WHERE "
                              "id_votacao = :v) AND (som IS NULL OR length(som) = 0)"),
               idVotacao) > 0)
      p.linhas << QStringLiteral("ATENÇÃO: Há concorrentes sem áudio");
  } else {
    p.insignia = 1;
    p.fundoTexto = CorBranca;
    mostrar(p.branco);
  }
  return p;
}

// Each part is read separately: the election row, two counts, the voter totals only with
// identification on, then the vote totals.
QString ResumoUrna(qint64 idVotacao) {
  QString titulo, dataPrevista, inicio;
  bool inicioNulo = true;
  int status = 0, identifica = 0;
  LerLinha(QStringLiteral("SELECT titulo_votacao, data_prevista, data_inicio_real, status AS condicao, identifica_eleitor "
                          "FROM votacao WHERE id_votacao = :v"),
           idVotacao, [&](const TQuery& q) {
             titulo = q.Field(0).AsString();
             dataPrevista = q.Field(1).AsString();
             inicioNulo = q.Field(2).IsNull();
             inicio = q.Field(2).AsString();
             status = static_cast<int>(q.Field(3).AsInteger());
             identifica = static_cast<int>(q.Field(4).AsInteger());
           });
  QString frase;
  // Any status other than 0 reads as started; the time is added only when data_inicio_real is not
  // NULL and parses.
  if (status != 0) {
    const QString local = inicioNulo ? QString() : DataHoraLocalDeUtc(inicio);
    frase = local.isEmpty() ? QStringLiteral("iniciada") : QStringLiteral("iniciada em ") + local;
  } else {
    const QDate d = DataDeTexto(dataPrevista);
    frase = d.isValid() ? QStringLiteral("prevista para ") + d.toString(QStringLiteral("dd/MM/yyyy"))
                        : QStringLiteral("sem data prevista");
  }
  const qint64 cargos = Contar(QStringLiteral("SELECT COUNT(*) AS n FROM cargo WHERE id_votacao = :v"), idVotacao);
  const qint64 concorrentes = Contar(
      QStringLiteral("SELECT COUNT(*) AS n FROM concorrente WHERE id_cargo IN (SELECT id_cargo FROM cargo WHERE id_votacao = :v)"),
      idVotacao);
  QString eleitores;
  if (identifica == 1) {
    qint64 total = 0, votaram = 0, nao = 0;
    // votou values other than 0, 1 and NULL count in the total but in neither of the other two
    // figures.
    LerLinha(QStringLiteral("SELECT COUNT(*) AS total, COALESCE(SUM(CASE WHEN votou = 1 THEN 1 ELSE 0 END), 0) AS votaram, "
                            "COALESCE(SUM(CASE WHEN votou IS NULL OR votou = 0 THEN 1 ELSE 0 END), 0) AS nao FROM eleitor "
                            "WHERE id_grupo IN (SELECT id_grupo FROM grupo WHERE id_votacao = :v)"),
             idVotacao, [&](const TQuery& q) {
               total = q.Field(0).AsInteger();
               votaram = q.Field(1).AsInteger();
               nao = q.Field(2).AsInteger();
             });
    eleitores = total > 0 ? QStringLiteral(" Eleitores: %1; votaram: %2; não votaram: %3.").arg(total).arg(votaram).arg(nao)
                          : QStringLiteral(" Sem eleitores cadastrados.");
  }
  qint64 totalVotos = 0;
  bool ultimoNulo = true;
  QString ultimo;
  LerLinha(QStringLiteral("SELECT COUNT(*) AS total_votos, MAX(data_hora) AS ultimo_voto_iso, "
                          "strftime('%d/%m/%Y %H:%M', MAX(data_hora)) AS ultimo_voto_br FROM voto WHERE id_votacao = :v"),
           idVotacao, [&](const TQuery& q) {
             totalVotos = q.Field(0).AsInteger();
             ultimoNulo = q.Field(1).IsNull();
             ultimo = q.Field(2).AsString();
           });
  // The last time comes from SQLite strftime on the stored value, so it is shown as stored, with
  // no zone conversion.
  const QString votos = (totalVotos == 0 || ultimoNulo)
                            ? QStringLiteral(" Nenhum voto registrado até o momento.")
                            : QStringLiteral(" Total de votos: %1 (último voto registrado em %2).").arg(totalVotos).arg(ultimo);
  return QStringLiteral("Votação %1, %2, com %3 cargos e %4 concorrentes.%5%6")
      .arg(titulo, frase)
      .arg(cargos)
      .arg(concorrentes)
      .arg(eleitores, votos);
}

bool IdentificacaoLigada(qint64 idVotacao) {
  // Reads the column itself, not a count; without the row Contar gives 0, so this is false.
  return Contar(QStringLiteral("SELECT identifica_eleitor FROM votacao WHERE id_votacao = :v"), idVotacao) == 1;
}

int LerModoVoz(qint64 idVotacao) {
  return static_cast<int>(Contar(QStringLiteral("SELECT modo_voz FROM votacao WHERE id_votacao = :v"), idVotacao));
}

qint64 ContarCargos(qint64 idVotacao) {
  return Contar(QStringLiteral("SELECT COUNT(*) FROM cargo WHERE id_votacao = :v"), idVotacao);
}

qint64 ContarCargosSemSomNulo(qint64 idVotacao) {
  return Contar(QStringLiteral("SELECT COUNT(*) AS c FROM cargo WHERE id_votacao = :v AND (som IS NULL)"), idVotacao);
}

// Without a row every field keeps its default from TAberturaUrna and encontrada stays false.
TAberturaUrna LerAberturaUrna(qint64 idVotacao) {
  TAberturaUrna a;
  LerLinha(QStringLiteral("SELECT titulo_votacao, modo_tela, identifica_eleitor, monitor, dispositivo_controle, modo_voz, "
                          "automatico, dispositivo_votacao, status, usarlink, link FROM votacao WHERE id_votacao = :v"),
           idVotacao, [&](const TQuery& q) {
             a.encontrada = true;
             a.titulo = q.Field(0).AsString();
             a.modo_tela = static_cast<int>(q.Field(1).AsInteger());
             a.identifica_eleitor = static_cast<int>(q.Field(2).AsInteger());
             a.monitor = static_cast<int>(q.Field(3).AsInteger());
             a.dispositivo_controle = static_cast<int>(q.Field(4).AsInteger());
             a.modo_voz = static_cast<int>(q.Field(5).AsInteger());
             a.automatico = static_cast<int>(q.Field(6).AsInteger());
             a.dispositivo_votacao = static_cast<int>(q.Field(7).AsInteger());
             a.status = static_cast<int>(q.Field(8).AsInteger());
             a.usarlink = static_cast<int>(q.Field(9).AsInteger());
             a.link = q.Field(10).AsString();
           });
  // The voters the booth identifies: those of the election (the poll-worker window looks them up so).
  if (a.encontrada) a.eleitores = Contar(QStringLiteral("SELECT COUNT(*) FROM eleitor WHERE id_votacao = :v"), idVotacao);
  return a;
}

// Empty in three cases: no row, a NULL value, or text that none of the formats in
// DataHoraLocalDeUtc parse.
QString InicioRealLocal(qint64 idVotacao) {
  QString texto;
  LerLinha(QStringLiteral("SELECT data_inicio_real FROM votacao WHERE id_votacao = :v"), idVotacao, [&](const TQuery& q) {
    if (!q.Field(0).IsNull()) texto = DataHoraLocalDeUtc(q.Field(0).AsString());
  });
  return texto;
}

// Returns true for an election already in voting with its start time set, writing nothing.
bool MarcarInicioVotacao(qint64 idVotacao) {
  bool existe = false, inicioNulo = false;
  int status = 0;
  LerLinha(QStringLiteral("SELECT status, data_inicio_real FROM votacao WHERE id_votacao = :v"), idVotacao,
           [&](const TQuery& q) {
             existe = true;
             status = static_cast<int>(q.Field(0).AsInteger());
             inicioNulo = q.Field(1).IsNull();
           });
  if (!existe || status == 2) return false;
  if (status == 0 || inicioNulo) {
    // The WHERE repeats the condition that was read, so a row changed between the read and the
    // write is left as it is.
    if (status == 0) Dtm->Es(QStringLiteral("UPDATE votacao SET status = 1 WHERE id_votacao = :v AND status = 0"), {{kV, idVotacao}});
    if (inicioNulo)
      Dtm->Es(QStringLiteral("UPDATE votacao SET data_inicio_real = CURRENT_TIMESTAMP WHERE id_votacao = :v AND "
                             "data_inicio_real IS NULL"),
              {{kV, idVotacao}});
    // Commits the one or two queued updates together.
    Dtm->Executar();
  }
  return true;
}
