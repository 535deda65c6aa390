#include "admin/udialogosdocumentos.h"
#include "admin/programa.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "core/ulog.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QRect>
#include <QScreen>
#include <cstring>
#include <memory>

#include "admin/udialog.h"
#include "admin/umain.h"
#include "booth/uvoz.h"
#include "core/uapp.h"
#include "core/udat.h"
#include "core/udialogo.h"
#include "core/uini.h"
#include "core/uinstancia.h"
#include "core/usys.h"
#include "online/ufrases.h"
#include "online/uinstalador.h"

namespace {

// Every event handler, timer and queued call runs inside the guard.
class TAplicacao : public QApplication {
 public:
  TAplicacao(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* alvo, QEvent* ev) override {
    bool resultado = false;
    EntregarProtegido([&] { return QApplication::notify(alvo, ev); }, resultado);
    return resultado;
  }
};

}  // namespace

bool EntregarProtegido(const std::function<bool()>& entrega, bool& resultado) {
  resultado = false;
  return Protegido([&] { resultado = entrega(); }, "evento");
}

void PreferirXcb(int argc, char** argv) {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
  if (qEnvironmentVariableIsEmpty("DISPLAY")) return;
  for (int i = 1; i < argc; ++i)
    if (argv[i] && (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)) return;
  qputenv("QT_QPA_PLATFORM", "xcb");
}

int RegistrarFontes() {
  static const char* const arquivos[] = {
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
      "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
  };
  int registradas = 0;
  for (const char* a : arquivos) {
    const QString caminho = QString::fromLatin1(a);
    if (QFile::exists(caminho) && QFontDatabase::addApplicationFont(caminho) >= 0) ++registradas;
  }
  const QString principal = QStringLiteral("Liberation Sans");
  const QStringList reserva{QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Color Emoji")};
  QFont::insertSubstitutions(principal, reserva);
  QFont::insertSubstitution(QStringLiteral("Arial"), principal);
  QFont fonte(principal);
  fonte.setPointSize(10);
  fonte.setFamilies(QStringList{principal} + reserva);
  QApplication::setFont(fonte);
  return registradas;
}

bool CarregarTraducoesQt() {
  // Qt's own dialogs and context menus in Brazilian Portuguese, whatever the machine's locale.
  static QTranslator* traducao = nullptr;
  if (traducao) return true;
  auto* t = new QTranslator(QCoreApplication::instance());
  if (!t->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete t;
    RegistrarLogSistema(QStringLiteral("app.traducao_indisponivel"),
                        QStringLiteral("Tradução dos diálogos do Qt (qtbase_pt_BR) não encontrada."));
    return false;
  }
  QCoreApplication::installTranslator(t);
  traducao = t;
  return true;
}

bool CriarJanelaPrincipal(TFmain& janela) {
  bool leituraFalhou = false;
  const bool ok = Protegido(
      [&] {
        try {
          janela.FormCreate();
        } catch (const ErroLeituraIni&) {
          leituraFalhou = true;
          throw;
        }
      },
      "FormCreate");
  if (ok || (janela.SenhaVerificada() && !leituraFalhou)) {
    // The start goes on: only now is the start-up box's phrase marked as shown.
    if (!TerminoPedido() && Dtm) Dtm->RegistrarFraseInicio();
    return true;
  }
  // A failure before the start-up password was answered must never let the window show without it, and
  // a settings read that failed never leaves a window that skipped part of its start: the error was
  // shown once, and the program ends.
  RegistrarLogSistema(QStringLiteral("app.inicio_interrompido"),
                      leituraFalhou
                          ? QStringLiteral("A leitura das configurações falhou na inicialização; o programa foi encerrado.")
                          : QStringLiteral("A inicialização falhou antes da verificação de senha; o programa foi encerrado."));
  PedirTermino();
  return false;
}

void LerArgumentosInstancia(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (argv[i] && std::strcmp(argv[i], kArgAguardarInstancia) == 0) DefinirEsperaInstancia(30);
}

int ExecutarPrograma(int argc, char** argv) {
  PreferirXcb(argc, argv);
  LerArgumentosInstancia(argc, argv);
  TAplicacao app(argc, argv);
  return RodarPrograma();
}

int RodarPrograma() {
  GarantirCaracteresUtf8();
  QApplication::setApplicationName(QStringLiteral("Ciranduvel"));
  QApplication::setApplicationDisplayName(QStringLiteral("Ciranduvel"));
  QApplication::setApplicationVersion(QStringLiteral(CIRANDUVEL_VERSAO));
  RegistrarFontes();
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

  TDialogosJanela dialogos;
  DefinirDialogos(&dialogos);
  TDialogosDocumentosJanela dialogosDocumentos;
  DefinirDialogosDocumentos(&dialogosDocumentos);

  int codigo = 0;
  {
    // The data module first, then the main window (the main form); the data module goes last.
    auto dtm = std::make_unique<TDtm>();
    dtm->FraseInicio = &FraseDoInicio;
    CarregarTraducoesQt();
    const bool dadosProntos = Protegido([&] { dtm->DataModuleCreate(); }, "DataModuleCreate");
    if (!dadosProntos) {
      // The error was shown; without its data the program cannot go on.
      PedirTermino();
      codigo = 1;
    }
    std::unique_ptr<TFmain> janela;
    if (!TerminoPedido()) {
      janela = std::make_unique<TFmain>();
      Fmain = janela.get();
      if (!CriarJanelaPrincipal(*janela)) codigo = 1;
    }
    // Termination asked for during start-up: the program ends before its window shows.
    if (!TerminoPedido()) {
      // Centred in the work area of its screen.
      if (const QScreen* tela = janela->screen()) {
        QRect r(QPoint(), janela->size());
        r.moveCenter(tela->availableGeometry().center());
        janela->move(r.topLeft());
      }
      janela->show();
      codigo = QApplication::exec();
    }
    FecharProgresso();
    janela.reset();  // FormDestroy: the booth objects, then the window
    FinalizarVoz();  // the sound player stops before the application goes away
    dtm.reset();  // DataModuleDestroy
  }
  // Erase-all asked for: the data folder goes now that the database is closed.
  if (ApagarDadosLocaisPendente()) ConcluirApagarDadosLocais();
  LiberarInstancia();
  DefinirDialogosDocumentos(nullptr);
  DefinirDialogos(nullptr);
  return codigo;
}
