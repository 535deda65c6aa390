/*
 * Gives push buttons their look and icons, colours the switches, and fits, saves and encodes
 * pictures. A button's style is kept on the button itself as a ten-item list property. Each
 * styling function reads the current style, changes some fields and writes the whole style back,
 * along with a freshly built style sheet, so fields it leaves alone survive from earlier stylings.
 * Icons are found by mapping the button's object name to a base name plus a state suffix. Each
 * icon is read from the resources once per run into a cache and swapped on mouse enter and leave
 * by one event filter per container.
 */
#include "visual/uvisual.h"

#include <QBuffer>
#include <QEvent>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSet>
#include <QVariantList>
#include <QWidget>
#include <cmath>
#include <stdexcept>

#include "visual/flexiswitch.h"
#include "core/ulog.h"

// ---- Button styles --------------------------------------------------------------------------------

namespace {

// Written by AplicarEstiloBotao and read by EstiloDoBotao; both must use this same name.
const char* kPropEstilo = "EstiloBotao";

// The order of the items is the format of the stored property; DeLista reads them back by these
// same positions.
QVariantList ParaLista(const TEstiloBotao& e) {
  return {e.normalFundo, e.normalFonte, e.desabilitadoFonte, e.normalPeso, e.hoverFundo, e.hoverFonte,
          e.hoverPeso,   e.pressionadoFundo, e.pressionadoFonte, e.pressionadoPeso};
}

// A list of any other size leaves e untouched. That includes the empty list that toList() gives
// for a button never styled, so the caller keeps the default style.
bool DeLista(const QVariantList& l, TEstiloBotao& e) {
  if (l.size() != 10) return false;
  e.normalFundo = l[0].toInt();
  e.normalFonte = l[1].toInt();
  e.desabilitadoFonte = l[2].toInt();
  e.normalPeso = l[3].toInt();
  e.hoverFundo = l[4].toInt();
  e.hoverFonte = l[5].toInt();
  e.hoverPeso = l[6].toInt();
  e.pressionadoFundo = l[7].toInt();
  e.pressionadoFonte = l[8].toInt();
  e.pressionadoPeso = l[9].toInt();
  return true;
}

// Any negative weight adds no font-weight rule, so the font stays as it is. Any positive value,
// not only 1, gives bold.
QString Peso(int peso) {
  if (peso < 0) return QString();
  return peso > 0 ? QStringLiteral(" font-weight: bold;") : QStringLiteral(" font-weight: normal;");
}

// Compares after ColorToRGB, so any TColor that ColorToRGB turns into clWhite counts as white.
bool EhBranca(TColor c) { return ColorToRGB(c) == clWhite; }

}  // namespace

// A null button, or one whose stored list is not ten items long, gives the default-made style.
TEstiloBotao EstiloDoBotao(const QPushButton* b) {
  TEstiloBotao e;
  if (b) DeLista(b->property(kPropEstilo).toList(), e);
  return e;
}

QString FolhaEstiloBotao(const TEstiloBotao& e) {
  // A white button gets a thin border so it shows on white forms; a coloured one is all colour.
  const QString bordaNormal = EhBranca(e.normalFundo) ? CorParaHex(CorBorda) : CorParaHex(e.normalFundo);
  // The first arg() call fills %1 to %9 and the second fills %10 and %11. %5 and %8 appear twice,
  // so on hover and press the border takes the background colour and disappears into it.
  return QStringLiteral(
             "QPushButton { background-color: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
             " text-align: left; padding-left: 8px; padding-right: 8px;%4 }\n"
             "QPushButton:enabled:hover { background-color: %5; color: %6; border-color: %5;%7 }\n"
             "QPushButton:enabled:pressed { background-color: %8; color: %9; border-color: %8;%10 }\n"
             "QPushButton:disabled { color: %11; }")
      .arg(CorParaHex(e.normalFundo), CorParaHex(e.normalFonte), bordaNormal, Peso(e.normalPeso),
           CorParaHex(e.hoverFundo), CorParaHex(e.hoverFonte), Peso(e.hoverPeso), CorParaHex(e.pressionadoFundo),
           CorParaHex(e.pressionadoFonte))
      .arg(Peso(e.pressionadoPeso), CorParaHex(e.desabilitadoFonte));
}

void AplicarEstiloBotao(QPushButton* b, const TEstiloBotao& e) {
  if (!b) return;
  // The style is stored as well as applied, so later stylings and the icon-state choices can read
  // back colours that the style sheet alone would not expose.
  b->setProperty(kPropEstilo, ParaLista(e));
  b->setStyleSheet(FolhaEstiloBotao(e));
  b->update();
}

// Starts from the stored style, so normalPeso, which is not set here, keeps any value an earlier
// styling gave it.
void EstilizarBotaoPadrao(QPushButton* b) {
  if (!b) return;
  TEstiloBotao e = EstiloDoBotao(b);
  e.normalFundo = CorBranca;
  e.normalFonte = CorTexto;
  e.desabilitadoFonte = CorDesabilitada;
  e.hoverFundo = CorPrimaria;
  e.hoverFonte = CorBranca;
  e.hoverPeso = 0;
  e.pressionadoFundo = CorPrimariaEscura;
  e.pressionadoFonte = CorBranca;
  e.pressionadoPeso = 1;
  AplicarEstiloBotao(b, e);
}

void EstilizarBotoes(QWidget* container) {
  if (!container) return;
  // findChildren searches at every depth. The name comparison is exact and case-sensitive.
  for (QPushButton* b : container->findChildren<QPushButton*>())
    if (b->objectName() != QLatin1String("Bupdate")) EstilizarBotaoPadrao(b);
}

void EstilizarBotaoMenuAtivo(QPushButton* b) {
  if (!b) return;
  // Only the normal colours and the weights change; the hover and pressed colours stay as they
  // were stored.
  TEstiloBotao e = EstiloDoBotao(b);
  e.normalFundo = CorPrimaria;
  e.normalFonte = CorBranca;
  e.hoverPeso = 1;
  e.pressionadoPeso = 1;
  AplicarEstiloBotao(b, e);
  AplicarIconeBotao(b, 0);
}

namespace {
// The pressed colour is derived from cor, not from hover. Each text colour is the contrast colour
// of the background it sits on.
void EstiloDeUmaCor(QPushButton* b, TColor cor, TColor hover) {
  TEstiloBotao e = EstiloDoBotao(b);
  e.normalFundo = cor;
  e.normalFonte = CorTextoContraste(cor);
  e.hoverFundo = hover;
  e.hoverFonte = CorTextoContraste(hover);
  e.pressionadoFundo = EscurecerCor20(cor);
  e.pressionadoFonte = CorTextoContraste(cor);
  e.pressionadoPeso = 1;
  AplicarEstiloBotao(b, e);
}
}  // namespace

void EstilizarBotaoCor(QPushButton* b, TColor cor) {
  if (!b) return;
  EstiloDeUmaCor(b, cor, ClarearCor(cor, 10));
  // The icon follows the text's contrast: a dark cor gets white text and so icon state 0; a light
  // one gets dark text and state 2.
  AplicarIconeBotao(b, EhBranca(EstiloDoBotao(b).normalFonte) ? 0 : 2);
}

void EstilizarBotaoAzulClaro(QPushButton* b) {
  if (!b) return;
  EstiloDeUmaCor(b, CorAzulClara, ClarearCor(CorAzulClara, 20));
  AplicarIconeBotao(b, 2);
}

void HabilitarBotao(QPushButton* b) {
  if (!b) return;
  b->setEnabled(true);
  // The icon state comes from the stored normal text colour, so a restyled button gets the icon
  // that matches its own style.
  AplicarIconeBotao(b, EhBranca(EstiloDoBotao(b).normalFonte) ? 0 : 2);
}

void DesabilitarBotao(QPushButton* b) {
  if (!b) return;
  b->setEnabled(false);
  AplicarIconeBotao(b, 1);
}

// ---- Button icons ---------------------------------------------------------------------------------

QString BaseIconeBotao(const QString& nomeBotao) {
  // Built once, on the first call. A name listed under two bases maps to the later one, because
  // insert replaces the earlier entry.
  static const QHash<QString, QString> tabela = [] {
    const struct {
      const char* base;
      std::initializer_list<const char*> nomes;
    } linhas[] = {
        {"down", {"Bdown"}},
        {"bface", {"Bface1"}},
        {"Binst", {"Binst1"}},
        {"Bshare", {"Bshare1"}},
        {"up", {"Bup"}},
        {"lixo",
         {"Bcarapagar", "Bconapagar", "Bconapagarimage", "Beleexcluir", "Bgruapagar", "Blimparsomcar",
          "Blimparsomcon", "Blogolimpar"}},
        {"blimpar", {"Bloglimpar", "Belelimpar", "Bgruvazio"}},
        {"adi", {"Bcaradi", "Bconadi", "Beleadi", "Bgruadi"}},
        {"save", {"Bcarsal", "Bconsal", "Belesal", "Bgrusal"}},
        {"abrir", {"Bconimagem"}},
        {"blocalizar", {"Beledoc"}},
        {"bhelp", {"Belecomo"}},
        {"bicar", {"Brescartaz"}},
        {"bcsv", {"BcsvR"}},
        {"Bsim", {"BaplicarG", "Bqrsalvar", "Bok"}},
        {"Bnao", {"Blinklimpar", "Bqrexcluir"}},
        {"Bgru", {"BgruR"}},
        {"Bcan", {"BcancelarG"}},
        {"Blist", {"Bata"}},
        {"Bprocurar", {"Blogo"}},
        {"Bsom", {"Bsomcar", "Bsomcon"}},
        {"Play", {"Bcom", "Bplaycar", "Bplaycon"}},
        {"bvduplicar", {"BcopiarR", "Blogcopiar"}},
        {"Beditar", {"Bcareditar", "Bconeditar", "Beleditar", "Bgrueditar"}},
        {"Bcancel",
         {"Bcarcancelar", "Bconcancelar", "Belecancelar", "Bgrucancelar", "Bvotadicancelar", "burnaencerrar"}},
        {"Baudiogerar", {"Bgerarsomcar", "Bgerarsomcon"}},
    };
    QHash<QString, QString> t;
    for (const auto& l : linhas)
      for (const char* n : l.nomes) t.insert(QString::fromLatin1(n), QString::fromLatin1(l.base));
    return t;
  }();
  // An unknown name is returned unchanged and used as its own base.
  return tabela.value(nomeBotao, nomeBotao);
}

QString NomeRecursoIcone(const QString& nomeBotao, int estado) {
  static const char* sufixos[] = {"_B", "_C", "_P"};
  // Any state outside 0..2 falls back to "_P". For example, state 5 gives "<base>_P".
  const int i = (estado >= 0 && estado <= 2) ? estado : 2;
  return BaseIconeBotao(nomeBotao) + QLatin1String(sufixos[i]);
}

namespace {
// Pictures already read (hover changes icons often), and the missing ones already logged: a button
// without its picture logs once per run, not at every hover or state change.
QHash<QString, QPixmap>& IconesLidos() {
  // Keyed by resource name, so buttons that share a base share one pixmap. Nothing is ever removed
  // from it.
  static QHash<QString, QPixmap> cache;
  return cache;
}
QSet<QString>& IconesFaltando() {
  static QSet<QString> faltando;
  return faltando;
}
}  // namespace

bool AplicarIconeBotao(QPushButton* b, int estado) {
  if (!b) return false;
  // Recorded before loading, so the asked-for state is kept even when the picture turns out to be
  // missing.
  b->setProperty("EstadoIcone", estado);
  const QString nome = NomeRecursoIcone(b->objectName(), estado);
  // A missing key gives a null QPixmap, which is what marks a cache miss here.
  QPixmap pm = IconesLidos().value(nome);
  if (pm.isNull()) {
    // A QImageReader is used so that its errorString() can go into the log when reading fails.
    QImageReader leitor(QStringLiteral(":/icones/") + nome + QStringLiteral(".png"));
    const QImage img = leitor.read();
    if (img.isNull()) {
      if (!IconesFaltando().contains(nome)) {
        IconesFaltando().insert(nome);
        RegistrarLogSistema(QStringLiteral("ui.icone_fail"), QStringLiteral("Falha ao carregar ícone: ") + nome +
                                                                 QStringLiteral(" | ") + leitor.errorString());
      }
      // Returns before setIcon, so the button keeps whatever icon it had.
      return false;
    }
    pm = QPixmap::fromImage(img);
    IconesLidos().insert(nome, pm);
  }
  QIcon icone;
  // The same picture in every mode: the disabled picture is a picture of its own ("_C").
  icone.addPixmap(pm, QIcon::Normal);
  // Giving the Disabled mode explicitly keeps QIcon from deriving its own greyed-out version of
  // the picture.
  icone.addPixmap(pm, QIcon::Disabled);
  icone.addPixmap(pm, QIcon::Active);
  b->setIcon(icone);
  QSize tamanho = pm.deviceIndependentSize().toSize();
  // Pictures are only ever scaled down, keeping their shape. For example, 48x32 becomes 24x16,
  // while 16x16 stays as it is.
  if (tamanho.width() > 24 || tamanho.height() > 24) tamanho.scale(24, 24, Qt::KeepAspectRatio);
  b->setIconSize(tamanho);
  // Records which resource is now showing; it is not updated when loading fails.
  b->setProperty("RecursoIcone", nome);
  b->update();
  return true;
}

// A disabled button keeps its disabled icon: Qt still sends it enter and leave events.
int EstadoIconeAoEntrar(const QPushButton* b) {
  // A null button passes this test and is then judged by the default style, whose hover text is
  // white, giving 0.
  if (b && !b->isEnabled()) return 1;
  return EhBranca(EstiloDoBotao(b).hoverFonte) ? 0 : 2;
}

int EstadoIconeAoSair(const QPushButton* b) {
  if (b && !b->isEnabled()) return 1;
  return EhBranca(EstiloDoBotao(b).normalFonte) ? 0 : 2;
}

void IconeBotaoAoEntrar(QPushButton* b) {
  if (b) AplicarIconeBotao(b, EstadoIconeAoEntrar(b));
}

void IconeBotaoAoSair(QPushButton* b) {
  if (b) AplicarIconeBotao(b, EstadoIconeAoSair(b));
}

namespace {
class FiltroIconesPassagem : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* alvo, QEvent* ev) override {
    if (ev->type() == QEvent::Enter || ev->type() == QEvent::Leave) {
      if (auto* b = qobject_cast<QPushButton*>(alvo)) {
        if (ev->type() == QEvent::Enter)
          IconeBotaoAoEntrar(b);
        else
          IconeBotaoAoSair(b);
      }
    }
    // Always returns false, so the button still receives its enter and leave events after the icon
    // is swapped.
    return false;
  }
};
}  // namespace

void LigarIconesAoPassar(QWidget* container) {
  if (!container) return;
  // One filter per container, found again by its object name among the direct children, so
  // repeated calls do not create more filters. The container owns the filter and deletes it.
  auto* filtro = container->findChild<FiltroIconesPassagem*>(QStringLiteral("FiltroIconesPassagem"),
                                                             Qt::FindDirectChildrenOnly);
  if (!filtro) {
    filtro = new FiltroIconesPassagem(container);
    filtro->setObjectName(QStringLiteral("FiltroIconesPassagem"));
  }
  for (QPushButton* b : container->findChildren<QPushButton*>()) {
    // Removing the filter before installing it keeps one copy per button when this runs again.
    // Buttons added later need another call.
    b->removeEventFilter(filtro);
    b->installEventFilter(filtro);
  }
}

// ---- Switches -------------------------------------------------------------------------------------

void EstilizarSwitches(QWidget* container) {
  if (!container) return;
  static const QStringList brancos = {QStringLiteral("checkvoz"), QStringLiteral("checkeleitor"),
                                      QStringLiteral("checknovidades"), QStringLiteral("checkprivacidade")};
  for (TFlexiSwitch* s : container->findChildren<TFlexiSwitch*>()) {
    s->DefinirCorBotao(CorParaQColor(CorBranca));
    // The names are compared in lower case against the list, so CheckVoz and checkvoz both get the
    // white background.
    s->DefinirCorFundo(CorParaQColor(brancos.contains(s->objectName().toLower()) ? CorBranca : CorFundo));
    s->DefinirCorLigado(CorParaQColor(CorPrimaria));
    s->DefinirCorDesligado(CorParaQColor(CorBorda));
  }
}

// ---- Pictures -------------------------------------------------------------------------------------

QRect RetanguloMantido(int sw, int sh, int largura, int altura, bool& cortouLados, bool& cortouTopoBase) {
  cortouLados = cortouTopoBase = false;
  // Any size below 1 gives a null rect, with both flags left false.
  if (sw < 1 || sh < 1 || largura < 1 || altura < 1) return QRect();
  const double aspectoFonte = static_cast<double>(sw) / sh;
  const double aspectoCaixa = static_cast<double>(largura) / altura;
  // Aspects closer than 0.0001 count as equal, and the whole picture is kept with no cut.
  if (std::fabs(aspectoFonte - aspectoCaixa) < 0.0001) return QRect(0, 0, sw, sh);
  if (aspectoFonte < aspectoCaixa) {  // taller than the box: top and bottom go
    // For a 300x400 picture into a 100x100 box: h = 300 and y = (400 - 300) / 2 = 50, so rows
    // 50..349 are kept. qBound keeps the band between 1 and the source size.
    const int h = qBound(1, static_cast<int>(std::nearbyint(sw / aspectoCaixa)), sh);
    cortouTopoBase = true;
    return QRect(0, (sh - h) / 2, sw, h);
  }
  // For a 400x300 picture into a 100x100 box: w = nearbyint(300 * 1.0) = 300, giving QRect(50, 0,
  // 300, 300).
  const int w = qBound(1, static_cast<int>(std::nearbyint(sh * aspectoCaixa)), sw);
  cortouLados = true;
  return QRect((sw - w) / 2, 0, w, sh);
}

QImage AjustarImagemNaCaixa(const QImage& fonte, int largura, int altura, bool& cortou, bool& cortouLados,
                            bool& cortouTopoBase) {
  cortou = cortouLados = cortouTopoBase = false;
  if (largura < 1 || altura < 1) return QImage();
  // Converting fixes the result's format. A null source stays null and is caught by the size test
  // below.
  const QImage origem = fonte.convertToFormat(QImage::Format_ARGB32);
  const int sw = origem.isNull() ? 0 : origem.width();
  const int sh = origem.isNull() ? 0 : origem.height();
  if (sw < 1 || sh < 1) {
    QImage vazia(largura, altura, QImage::Format_ARGB32);
    vazia.fill(Qt::transparent);
    return vazia;
  }
  const QRect manter = RetanguloMantido(sw, sh, largura, altura, cortouLados, cortouTopoBase);
  cortou = cortouLados || cortouTopoBase;
  // The crop already has the box's aspect, give or take rounding, so ignoring the aspect here
  // distorts by at most that rounding. Fast transformation means nearest-pixel scaling.
  return origem.copy(manter).scaled(largura, altura, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage ImagemDoControle(const QLabel* imagem) {
  if (!imagem) return QImage();
  const QPixmap pm = imagem->pixmap();
  return pm.isNull() ? QImage() : pm.toImage();
}

QImage AjustarImagemNaCaixa(const QLabel* imagem, int largura, int altura, bool& cortou, bool& cortouLados,
                            bool& cortouTopoBase) {
  return AjustarImagemNaCaixa(ImagemDoControle(imagem), largura, altura, cortou, cortouLados, cortouTopoBase);
}

bool ImagemTemConteudo(const QLabel* imagem) {
  if (!imagem) return false;
  const QPixmap pm = imagem->pixmap();
  return !pm.isNull() && pm.width() > 0 && pm.height() > 0;
}

void SalvarImagemPng(const QImage& imagem, const QString& arquivo) {
  // A null picture writes no file and raises nothing.
  if (imagem.isNull()) return;
  QImageWriter escritor(arquivo, "png");
  if (!escritor.write(imagem))
    throw std::runtime_error(("Não foi possível salvar a imagem: " + escritor.errorString()).toStdString());
}

void SalvarImagemPng(const QLabel* imagem, const QString& arquivo) {
  if (!ImagemTemConteudo(imagem)) return;
  SalvarImagemPng(ImagemDoControle(imagem), arquivo);
}

QByteArray ImagemParaJpegStream(const QImage& imagem, int qualidade) {
  if (imagem.isNull() || imagem.width() <= 0 || imagem.height() <= 0) return QByteArray();
  // JPEG has no transparency: transparent parts become white, as on a printed page.
  QImage opaca(imagem.size(), QImage::Format_RGB32);
  // The picture is painted over a white fill, so partly transparent pixels are blended with white.
  opaca.fill(Qt::white);
  {
    QPainter p(&opaca);
    p.drawImage(0, 0, imagem);
  }
  QByteArray dados;
  QBuffer buf(&dados);
  buf.open(QIODevice::WriteOnly);
  QImageWriter escritor(&buf, "jpeg");
  // The quality is clamped to the range 0..100: 150 becomes 100 and -5 becomes 0.
  escritor.setQuality(qBound(0, qualidade, 100));
  escritor.setProgressiveScanWrite(true);
  // Unlike SalvarImagemPng, a failed write is not raised but returns empty bytes.
  if (!escritor.write(opaca)) return QByteArray();
  return dados;
}

QByteArray ImagemParaJpegStream(const QLabel* imagem, int qualidade) {
  // A label with no picture, or an empty one, gives empty bytes without encoding anything.
  if (!ImagemTemConteudo(imagem)) return QByteArray();
  return ImagemParaJpegStream(ImagemDoControle(imagem), qualidade);
}
