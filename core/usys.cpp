#include "core/usys.h"

#include "core/urelogio.h"

#include <QCollator>
#include <QCursor>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIODevice>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/ulog.h"
#include "core/upastas.h"

// ---- Opening ------------------------------------------------------------------------------------------

namespace {
AbridorUrl g_abridor;

QString TrechoParaLog(const QString& s) { return s.size() > 200 ? s.left(200) + QStringLiteral("…") : s; }

// How long the program waits for the desktop's opener to say whether it opened the target.
constexpr int kRespostaDoAbridorMs = 3000;

// The opener's answer as it comes, shared by the wait and the process's handlers (which outlive it).
struct TRespostaAbridor {
  QPointer<QEventLoop> laco;  // the wait, while it lasts
  bool esperando = true;
  int resposta = -1;          // -1 none yet, 0 could not open, 1 opened
};

// Runs the desktop's opener (xdg-open) on the address as a child process and waits at most
// kRespostaDoAbridorMs for its answer, the windows still painted and a busy cursor shown (clicks and
// keys wait until then; none is lost). 1 opened, 0 could not open (another exit code, a crash, it did not
// start), -1 still working: it has shown something of its own (the program it started, which it may wait
// for, or its own message) and goes on; what it says later is only logged.
int AbrirComOAbridorDaArea(const QString& programa, const QUrl& url) {
  if (!QCoreApplication::instance()) return 0;
  auto* processo = new QProcess(QCoreApplication::instance());
  processo->setProgram(programa);
  processo->setArguments({QString::fromLatin1(url.toEncoded())});
  processo->setStandardInputFile(QProcess::nullDevice());
  processo->setStandardOutputFile(QProcess::nullDevice());
  processo->setStandardErrorFile(QProcess::nullDevice());
  auto r = std::make_shared<TRespostaAbridor>();
  const QString alvo = url.toString();
  const auto responder = [r, alvo](bool abriu) {
    if (r->esperando) {
      r->resposta = abriu ? 1 : 0;
      if (r->laco) r->laco->quit();
    } else if (!abriu) {
      RegistrarLogSistema(QStringLiteral("sys.abrir_falha_tardia | alvo=") + TrechoParaLog(alvo),
                          QStringLiteral("O programa padrão do computador não conseguiu abrir o que lhe foi pedido."));
    }
  };
  QObject::connect(processo, &QProcess::finished, processo, [processo, responder](int codigo, QProcess::ExitStatus estado) {
    responder(estado == QProcess::NormalExit && codigo == 0);
    processo->deleteLater();
  });
  QObject::connect(processo, &QProcess::errorOccurred, processo, [processo, responder](QProcess::ProcessError erro) {
    if (erro != QProcess::FailedToStart) return;  // the others end with finished
    responder(false);
    processo->deleteLater();
  });
  processo->start();
  if (r->resposta < 0) {
    QEventLoop laco;
    r->laco = &laco;
    QTimer::singleShot(kRespostaDoAbridorMs, Qt::PreciseTimer, &laco, &QEventLoop::quit);
    const bool cursor = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (cursor) QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    laco.exec(QEventLoop::ExcludeUserInputEvents);
    if (cursor) QGuiApplication::restoreOverrideCursor();
  }
  r->esperando = false;
  return r->resposta;
}

// The desktop's default program for the address: xdg-open, answered at once or given up waiting for;
// without xdg-open, Qt's own opener (it answers at once whether it found a program to start).
bool AbrirNaArea(const QUrl& url) {
  const QString programa = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (programa.isEmpty()) return QDesktopServices::openUrl(url);
  return AbrirComOAbridorDaArea(programa, url) != 0;
}
}  // namespace

void DefinirAbridorUrl(AbridorUrl abridor) { g_abridor = std::move(abridor); }

bool AbrirNoWindows(const QString& alvo) {
  if (alvo.isEmpty()) return false;
  const QString texto = alvo.trimmed();

  QUrl url;
  const QUrl comoUrl(texto, QUrl::StrictMode);
  const QString esquema = comoUrl.scheme().toLower();
  if (comoUrl.isValid() && (esquema == QLatin1String("http") || esquema == QLatin1String("https")) &&
      !comoUrl.host().isEmpty()) {
    url = comoUrl;
  } else {
    QString local;
    if (esquema == QLatin1String("file") && comoUrl.isValid())
      local = comoUrl.toLocalFile();
    else
      local = texto;  // a path; only one that exists is opened
    if (!local.isEmpty() && QFileInfo::exists(local)) url = QUrl::fromLocalFile(QFileInfo(local).absoluteFilePath());
  }

  if (!url.isValid() || url.isEmpty()) {
    RegistrarLogSistema(QStringLiteral("sys.abrir_recusado | alvo=") + TrechoParaLog(texto),
                        QStringLiteral("Não foi possível abrir: só arquivos e pastas existentes ou endereços da web podem ser abertos."));
    return false;
  }
  const bool ok = g_abridor ? g_abridor(url) : AbrirNaArea(url);
  if (!ok)
    RegistrarLogSistema(QStringLiteral("sys.abrir_falha | alvo=") + TrechoParaLog(url.toString()),
                        QStringLiteral("Não foi possível abrir com o programa padrão do computador."));
  return ok;
}

// ---- Erasing all local data ---------------------------------------------------------------------------

namespace {
QString g_pastaMarcada;

QString SemBarraFinal(QString p) {
  while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
  return p;
}
}  // namespace

void ApagarDadosLocais() {
  g_pastaMarcada = PastaDados;
  RegistrarLogSistema(QStringLiteral("sys.apagar_dados_marcado"),
                      QStringLiteral("Todos os dados locais serão apagados ao encerrar o Ciranduvel."));
}

bool ApagarDadosLocaisPendente() { return !g_pastaMarcada.isEmpty(); }
void CancelarApagarDadosLocais() { g_pastaMarcada.clear(); }

bool ConcluirApagarDadosLocais() {
  if (g_pastaMarcada.isEmpty()) return false;
  const QString marcada = SemBarraFinal(QDir::cleanPath(g_pastaMarcada));
  g_pastaMarcada.clear();

  auto recusar = [&](const char* motivo) {
    // The database is already closed here: the reason goes to the terminal.
    qWarning("Ciranduvel: pasta de dados não apagada (%s): %s", motivo, qUtf8Printable(marcada));
    return false;
  };

  const QString esperada = SemBarraFinal(QDir::cleanPath(CalcularPastaDados()));
  const QString atual = SemBarraFinal(QDir::cleanPath(PastaDados));
  if (marcada.isEmpty() || esperada.isEmpty() || !QDir::isAbsolutePath(marcada)) return recusar("caminho inválido");
  if (marcada != esperada || marcada != atual) return recusar("não é a pasta de dados");
  if (QFileInfo(marcada).fileName() != QLatin1String("Ciranduvel")) return recusar("nome inesperado");

  const QFileInfo info(marcada);
  if (info.isSymLink()) return recusar("link simbólico");
  if (info.exists() && !info.isDir()) return recusar("não é uma pasta");

  // The one delete routine of the local data: no link followed, nothing outside the data folder and
  // its kept copies.
  bool ok = !info.exists() || ApagarPastaRecursiva(marcada, true);
  if (!ApagarPastasAnteriores()) ok = false;
  if (!ok) return recusar("falha ao apagar");
  return true;
}

// ---- Grid comparison rules ----------------------------------------------------------------------------

namespace {

constexpr qint64 kDiaZero = 2415019;  // Julian day of 30/12/1899, day 0 of the date-and-time values

int AnoDeDoisDigitos(int aa) {
  // Two-digit years fall within 50 years of the current year.
  const int atual = HojeLocal().year();
  int ano = (atual / 100) * 100 + aa;
  if (ano > atual + 50) ano -= 100;
  else if (ano <= atual - 50) ano += 100;
  return ano;
}

bool LerData(const QString& dia, const QString& mes, const QString& ano, QDate& data) {
  int a = ano.toInt();
  if (ano.size() <= 2) a = AnoDeDoisDigitos(a);
  data = QDate(a, mes.toInt(), dia.toInt());
  return data.isValid();
}

bool LerSoData(const QString& s, qint64& dia) {
  static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{1,4})$"));
  const auto m = re.match(s);
  if (!m.hasMatch()) return false;
  QDate d;
  if (!LerData(m.captured(1), m.captured(2), m.captured(3), d)) return false;
  dia = d.toJulianDay();
  return true;
}

// Brazilian date and time: dd/mm/yyyy, optionally followed by hh:mm or hh:mm:ss; or a time alone.
bool LerDataHora(const QString& s, double& valor) {
  static const QRegularExpression re(QStringLiteral(
      "^(?:(\\d{1,2})/(\\d{1,2})/(\\d{1,4}))?\\s*(?:(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
  if (s.isEmpty()) return false;
  const auto m = re.match(s);
  if (!m.hasMatch()) return false;
  double dias = 0;
  if (m.capturedLength(1) > 0) {
    QDate d;
    if (!LerData(m.captured(1), m.captured(2), m.captured(3), d)) return false;
    dias = static_cast<double>(d.toJulianDay() - kDiaZero);
  }
  double fracao = 0;
  if (m.capturedLength(4) > 0) {
    const int h = m.captured(4).toInt(), mi = m.captured(5).toInt();
    const int se = m.capturedLength(6) > 0 ? m.captured(6).toInt() : 0;
    if (h > 23 || mi > 59 || se > 59) return false;
    fracao = (h * 3600 + mi * 60 + se) / 86400.0;
  }
  // Days before day 0 carry the time fraction as a positive part, as the stored values do.
  valor = dias >= 0 ? dias + fracao : dias - fracao;
  return true;
}

template <typename T>
int Sinal(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

int TipoColunaGrade(int tag, int coluna) {
  switch (tag) {
    case 1:
      if (coluna == 2) return 1;
      if (coluna == 3) return 2;
      return 0;
    case 2:
    case 4:
      return coluna == 1 ? 2 : 0;
    default:
      return 0;
  }
}

TChaveGrade ChaveGrade(const QString& texto, int tag, int coluna) {
  TChaveGrade k;
  k.texto = texto.trimmed();
  k.chaveNome = ChaveNome(k.texto);
  bool ok = false;
  const qint64 v = k.texto.toLongLong(&ok, 10);
  if (ok) {
    k.ehInteiro = true;
    k.inteiro = v;
  }
  k.ehData = LerSoData(k.texto, k.dia);
  k.tipoColuna = TipoColunaGrade(tag, coluna);
  if (k.tipoColuna == 1) {
    if (!LerDataHora(k.texto, k.dataHora)) k.dataHora = 0;
  } else if (k.tipoColuna == 2) {
    const int i = k.texto.toInt(&ok, 10);
    k.inteiroColuna = ok ? i : 0;
  }
  return k;
}

int CompararChavesGrade(const TChaveGrade& a, const TChaveGrade& b) {
  if (a.ehInteiro && b.ehInteiro) return Sinal(a.inteiro, b.inteiro);
  if (a.ehData && b.ehData) return Sinal(a.dia, b.dia);
  if (a.tipoColuna == 1 && b.tipoColuna == 1) return Sinal(a.dataHora, b.dataHora);
  if (a.tipoColuna == 2 && b.tipoColuna == 2) return Sinal(a.inteiroColuna, b.inteiroColuna);
  if (a.chaveNome && b.chaveNome) return a.chaveNome->compare(*b.chaveNome);
  return CompararNomes(a.texto, b.texto);
}

int CompararTextosGrade(const QString& a, const QString& b, int tag, int coluna) {
  return CompararChavesGrade(ChaveGrade(a, tag, coluna), ChaveGrade(b, tag, coluna));
}

std::vector<int> OrdemDasChaves(const std::vector<TChaveGrade>& chaves, bool ascendente) {
  const size_t n = chaves.size();
  std::vector<int> v(n), aux(n);
  for (size_t r = 0; r < n; ++r) v[r] = static_cast<int>(r);
  auto antes = [&](int a, int b) {
    const int cmp = CompararChavesGrade(chaves[a], chaves[b]);
    return ascendente ? cmp < 0 : cmp > 0;
  };
  // Bottom-up merge sort: stable, and safe with a column that mixes numbers and texts (whose
  // comparison is not a strict order), since every step reads inside the two runs it merges.
  for (size_t largura = 1; largura < n; largura *= 2) {
    for (size_t ini = 0; ini < n; ini += 2 * largura) {
      const size_t meio = std::min(ini + largura, n), fim = std::min(ini + 2 * largura, n);
      size_t i = ini, j = meio, k = ini;
      // The right run's element goes first only when strictly before: equal ones keep their order.
      while (i < meio && j < fim) aux[k++] = antes(v[j], v[i]) ? v[j++] : v[i++];
      while (i < meio) aux[k++] = v[i++];
      while (j < fim) aux[k++] = v[j++];
    }
    v.swap(aux);
  }
  return v;
}

// ---- Names in Portuguese order -------------------------------------------------------------------------

namespace {
// One collator per thread: a collator is not to be shared between threads.
const QCollator& ColadorPortugues() {
  thread_local const QCollator c = [] {
    QCollator k(QLocale(QLocale::Portuguese, QLocale::Brazil));
    k.setCaseSensitivity(Qt::CaseInsensitive);  // base letter, then accent; case alone ties
    k.setNumericMode(false);
    k.setIgnorePunctuation(false);
    return k;
  }();
  return c;
}
}  // namespace

int CompararNomes(QStringView a, QStringView b) {
  const int r = ColadorPortugues().compare(a, b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

QCollatorSortKey ChaveNome(const QString& nome) { return ColadorPortugues().sortKey(nome); }

QString CortarEntreCaracteres(const QString& texto, qsizetype max) {
  if (texto.size() <= max) return texto;
  if (max <= 0) return QString();
  QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, texto);
  f.setPosition(static_cast<int>(max));
  const qsizetype fim = f.isAtBoundary() ? max : f.toPreviousBoundary();
  return fim > 0 ? texto.left(fim) : QString();
}

QString CortarTexto(const QString& texto, int max) {
  QString r = CortarEntreCaracteres(texto, max);
  if (r.isEmpty() && max > 0 && !texto.isEmpty()) {
    // One "character" longer than the limit (a letter with very many marks): cut between code points.
    qsizetype fim = max;
    if (texto[fim - 1].isHighSurrogate()) --fim;
    r = texto.left(fim);
  }
  return r;
}

// ---- Pictures, GUIDs ----------------------------------------------------------------------------------

namespace {
constexpr unsigned char kAssinaturaPng[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
}

bool StreamEhPng(const QByteArray& dados) {
  return dados.size() >= 8 && std::memcmp(dados.constData(), kAssinaturaPng, 8) == 0;
}

bool StreamEhPng(QIODevice* dispositivo) {
  if (!dispositivo || !dispositivo->isOpen() || !dispositivo->isReadable()) return false;
  if (!dispositivo->isSequential() && dispositivo->size() < 8) return false;
  const qint64 antes = dispositivo->pos();
  if (!dispositivo->seek(0)) return false;
  const QByteArray inicio = dispositivo->read(8);
  dispositivo->seek(antes);
  return StreamEhPng(inicio);
}

QString NovoUuid() {
  QString s = QUuid::createUuid().toString();  // {xxxxxxxx-...}
  if (s.size() == 38 && s.startsWith(QLatin1Char('{'))) s = s.mid(1, 36);
  return s.toLower();
}

// ---- Display ------------------------------------------------------------------------------------------

namespace {
const QScreen* TelaOuPrimaria(const QScreen* tela) {
  if (tela) return tela;
  return QGuiApplication::primaryScreen();
}
}  // namespace

int EscalaTelaPercentual(const QScreen* tela) {
  const QScreen* t = TelaOuPrimaria(tela);
  double dpi = t ? t->logicalDotsPerInch() * t->devicePixelRatio() : 96.0;
  if (dpi <= 0) dpi = 96.0;
  return static_cast<int>(std::nearbyint(dpi / 96.0 * 100.0));
}

bool AreaUtilDoMonitor(const QScreen* tela, int& largura, int& altura) {
  largura = 0;
  altura = 0;
  for (const QScreen* t : {tela, static_cast<const QScreen*>(QGuiApplication::primaryScreen())}) {
    if (!t) continue;
    const QRect r = t->availableGeometry();
    if (r.width() > 0 && r.height() > 0) {
      largura = r.width();
      altura = r.height();
      return true;
    }
  }
  return false;
}
