#include "core/uopcoes.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <sys/stat.h>

#include "core/uapp.h"
#include "core/ucript.h"
#include "core/udialogo.h"
#include "core/ugravararquivo.h"
#include "core/uini.h"
#include "core/ulog.h"
#include "core/upastas.h"
#include "core/usys.h"

namespace {

const QString kSistema = QStringLiteral("Sistema");

}  // namespace

const char* const kMensagemConfiguracaoNaoSalva =
    "Não foi possível salvar a configuração. Nada foi alterado.";

namespace {

// A failed read is never "no password": it raises ErroLeituraIni, so nothing opens without it.
QString SenhaGravada() { return LerIniObrigatorio(kSistema, QStringLiteral("Senha")).trimmed(); }

}  // namespace

// ---- Start-up password --------------------------------------------------------------------------------

bool SenhaGuardada() { return !SenhaGravada().isEmpty(); }

QString TextoBotaoSenha() { return SenhaGuardada() ? QStringLiteral("Remover") : QStringLiteral("Inserir"); }

bool SenhaNovaValida(const QString& texto) {
  const QString t = texto.trimmed();
  if (t.isEmpty() || t.size() > 6) return false;
  for (const QChar c : t)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

bool ConfirmarInserirSenha() {
  return Confirmar(QStringLiteral("Ao inserir a senha, ela é solicitada em dois momentos:"),
                   QStringLiteral("Sempre que o software é iniciado e ao iniciar a votação"),
                   QStringLiteral("Caso perca ou esqueça, o reset da senha exclui todos os dados do Ciranduvel")) == 1;
}

bool GravarSenhaNova(const QString& texto) {
  if (!SenhaNovaValida(texto)) {
    Mensagem(QStringLiteral("Senha inválida"), QStringLiteral("Use apenas números. Entre um e seis dígitos"));
    return false;
  }
  const QString protegida = ProtegerTexto(texto.trimmed(), QString::fromLatin1(kEntropiaSenha), true);
  if (protegida.isEmpty()) {
    // Never store an empty value as if the password had been set.
    RegistrarLogSistema(QStringLiteral("senha.protecao_fail"), QStringLiteral("Falha ao proteger a senha."));
    Mensagem(QStringLiteral("Não foi possível salvar a senha"));
    return false;
  }
  // Written, flushed and renamed in place: stored, whatever a later read of the file meets.
  if (!GravarIni(kSistema, QStringLiteral("Senha"), protegida)) {
    Mensagem(QStringLiteral("Não foi possível salvar a senha"));
    return false;
  }
  return true;
}

namespace {

QString SenhaDesprotegida(const QString& gravada) {
  return gravada.isEmpty() ? QString() : DesprotegerTexto(gravada, QString::fromLatin1(kEntropiaSenha)).trimmed();
}

}  // namespace

QString SenhaEsperada() { return SenhaDesprotegida(SenhaGravada()); }

bool RemoverSenha() { return GravarIni(kSistema, QStringLiteral("Senha"), QString()); }

bool VerificarSenhaCom(const std::function<bool(const QString& esperada)>& prompt) {
  const QString gravada = SenhaGravada();
  if (gravada.isEmpty()) return true;
  return prompt && prompt(SenhaDesprotegida(gravada));
}

bool ComLeituraDaConfiguracao(const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (const ErroLeituraIni&) {
    // The read's failure is already in the log.
    Dialogos().MostrarErro(QString::fromUtf8(kMensagemLeituraIniRepetir));
    return false;
  }
}

// ---- Erasing all local data ---------------------------------------------------------------------------

bool PedirApagarTudo(const std::function<void()>& aoConfirmar) {
  if (Confirmar(QStringLiteral("Chaves, opções, eleições, todos os dados serão apagados"),
                QStringLiteral("Essa ação é irreversível"), QStringLiteral("Tem certeza?")) != 1)
    return false;
  if (aoConfirmar) aoConfirmar();
  // Decided: the program is ending before its last box opens, so a notice that arrives while the box
  // waits is neither shown nor acknowledged.
  MarcarTermino();
  ApagarDadosLocais();
  Mensagem(QStringLiteral("O Ciranduvel será encerrado"), QStringLiteral("Acesse novamente"));
  PedirTermino();
  return true;
}

// ---- Custom logo --------------------------------------------------------------------------------------

TImagemAjustada AjustarImagemNaCaixa(const QImage& origem, int largura, int altura) {
  TImagemAjustada r;
  if (origem.isNull() || largura <= 0 || altura <= 0) return r;
  const qint64 w = origem.width(), h = origem.height();
  QRect corte(0, 0, origem.width(), origem.height());
  // Compare w/h with largura/altura in whole numbers.
  if (w * altura > h * largura) {
    const int novaLargura = static_cast<int>((h * largura + altura / 2) / altura);
    corte = QRect(static_cast<int>((w - novaLargura) / 2), 0, novaLargura, origem.height());
    r.cortouLaterais = novaLargura < w;
  } else if (w * altura < h * largura) {
    const int novaAltura = static_cast<int>((w * altura + largura / 2) / largura);
    corte = QRect(0, static_cast<int>((h - novaAltura) / 2), origem.width(), novaAltura);
    r.cortouTopoBase = novaAltura < h;
  }
  r.imagem = origem.copy(corte).scaled(largura, altura, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return r;
}

QString CaminhoLogoPersonalizado() { return PastaDados.isEmpty() ? QString() : PastaDados + QStringLiteral("log.png"); }

QString CaminhoLogoAlternativo() { return PastaDados.isEmpty() ? QString() : PastaDados + QStringLiteral("log-2.png"); }

namespace {

// What a path names: lstat's view (a link is something there) and, through links, the file itself.
struct TNoDoLogo {
  bool ocupado = false;  // something is there under this name (a file, a folder, a link)
  bool regular = false;  // a regular file itself, not a link
  bool pasta = false;    // a folder itself, not a link
  bool alcancavel = false;
  dev_t disp = 0;
  ino_t ino = 0;
};

TNoDoLogo NoDoLogo(const QString& caminho) {
  TNoDoLogo n;
  if (caminho.isEmpty()) return n;
  const QByteArray c = QFile::encodeName(caminho);
  struct stat st {};
  if (::lstat(c.constData(), &st) != 0) return n;
  n.ocupado = true;
  n.regular = S_ISREG(st.st_mode);
  n.pasta = S_ISDIR(st.st_mode);
  if (::stat(c.constData(), &st) == 0) {
    n.alcancavel = true;
    n.disp = st.st_dev;
    n.ino = st.st_ino;
  }
  return n;
}

// The same file, whatever the spelling of its paths (a link in the folder's path, "//", "..").
bool MesmoArquivo(const TNoDoLogo& a, const TNoDoLogo& b) {
  return a.alcancavel && b.alcancavel && a.disp == b.disp && a.ino == b.ino;
}

}  // namespace

bool DefinirLogo(const QString& arquivo, QImage& ajustada, QString* gravado, TFalhaLogo* falha) {
  ajustada = QImage();
  if (gravado) gravado->clear();
  if (falha) *falha = TFalhaLogo::Nenhuma;
  const QString kErro = QStringLiteral("MSG C01: Erro ao carregar imagem");
  // A failed write says why in a second line of the same message.
  auto falhar = [&](const QString& motivo = QString()) {
    ajustada = QImage();
    if (falha) *falha = TFalhaLogo::Figura;
    Mensagem(kErro, motivo);
    RegistrarLogSistema(QStringLiteral("ui.logo_erro"), motivo.isEmpty() ? kErro : kErro + QStringLiteral(" | ") + motivo);
    return false;
  };
  // The logo in use decides the new picture's name: it is never written over.
  QString atual;
  if (!ComLeituraDaConfiguracao([&] { atual = LerIniObrigatorio(kSistema, QStringLiteral("Logo")).trimmed(); })) {
    if (falha) *falha = TFalhaLogo::Configuracao;
    return false;
  }

  QImageReader leitor(arquivo);
  leitor.setAutoTransform(true);
  const QImage origem = leitor.read();
  if (origem.isNull()) return falhar();
  const TImagemAjustada a = AjustarImagemNaCaixa(origem, kLadoLogo, kLadoLogo);
  if (a.imagem.isNull()) return falhar();
  ajustada = a.imagem;
  if (a.cortouLaterais) Mensagem(QStringLiteral("A imagem foi cortada nas laterais (esquerda/direita)"));
  else if (a.cortouTopoBase) Mensagem(QStringLiteral("A imagem foi cortada em cima/baixo (topo/base)"));

  const QString principal = CaminhoLogoPersonalizado();
  const QString alternativo = CaminhoLogoAlternativo();
  if (principal.isEmpty()) return falhar();
  // Files are told apart by what they are, not by how their paths are spelt: the setting may name the
  // logo in use through another path to the data folder (a link on the way).
  const TNoDoLogo emUso = NoDoLogo(atual);
  const TNoDoLogo escolhida = NoDoLogo(arquivo);
  const QString nomes[] = {principal, alternativo};
  const TNoDoLogo nos[] = {NoDoLogo(principal), NoDoLogo(alternativo)};
  // The new picture takes a name that holds no file, so that nothing there before is written over: not
  // the logo in use, nor the picked picture, nor a logo kept after "Remover" (a folder there holds no
  // file to lose, and the write fails on it). Only when both names hold a file, the one that is neither
  // the logo in use nor the picked picture is taken; at last, the picked picture (already read).
  int escolha = -1;
  for (int passo = 0; passo < 3 && escolha < 0; ++passo) {
    for (int i = 0; i < 2 && escolha < 0; ++i) {
      if (MesmoArquivo(nos[i], emUso)) continue;
      if (passo < 2 && MesmoArquivo(nos[i], escolhida)) continue;
      if (passo == 0 && nos[i].ocupado && !nos[i].pasta) continue;
      escolha = i;
    }
  }
  if (escolha < 0) return falhar();
  const QString destino = nomes[escolha];
  const bool criado = !nos[escolha].ocupado;
  // A file the new picture replaces (a picture left there, or the picked one) is kept in memory, so
  // that a setting that cannot be stored leaves it as it was.
  QByteArray anterior;
  if (nos[escolha].regular) {
    QFile f(destino);
    if (!f.open(QIODevice::ReadOnly)) return falhar();
    anterior = f.readAll();
    if (f.error() != QFileDevice::NoError) return falhar();
  }
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  if (!a.imagem.save(&buf, "PNG")) return falhar();
  if (const int erro = GravarArquivoInteiroComMotivo(destino, png, kModoArquivoPrivado); erro != 0)
    return falhar(LinhaMotivoFalhaArquivo(erro));
  if (!GravarIni(kSistema, QStringLiteral("Logo"), destino)) {
    // The setting still names the logo in use, which was not touched: a file this attempt made goes,
    // one it replaced gets its bytes back.
    if (criado) {
      QFile::remove(destino);
    } else if (nos[escolha].regular) {
      if (const int erro = GravarArquivoInteiroComMotivo(destino, anterior, kModoArquivoPrivado); erro != 0)
        RegistrarLogSistema(QStringLiteral("ui.logo_erro"),
                            QStringLiteral("Não foi possível repor ") + destino + QStringLiteral(" | ") +
                                LinhaMotivoFalhaArquivo(erro));
    }
    ajustada = QImage();
    if (falha) *falha = TFalhaLogo::Configuracao;
    Mensagem(QString::fromUtf8(kMensagemConfiguracaoNaoSalva));
    return false;
  }
  // The setting names the new picture: the other name, the logo it replaced or one kept after
  // "Remover", is no logo any more and goes (a file of that name only, never a link or a folder).
  const int outro = 1 - escolha;
  if (nos[outro].regular) QFile::remove(nomes[outro]);
  if (gravado) *gravado = destino;
  return true;
}

bool PedirRemoverLogo() {
  if (Confirmar(QStringLiteral("Tem certeza?")) != 1) return false;
  if (!GravarIni(kSistema, QStringLiteral("Logo"), QString())) {
    Mensagem(QString::fromUtf8(kMensagemConfiguracaoNaoSalva));
    return false;
  }
  return true;
}

QImage CarregarLogoGuardado() {
  const QString caminho = LerIni(kSistema, QStringLiteral("Logo"), QString()).trimmed();
  if (caminho.isEmpty()) return QImage();
  QImage img(caminho);
  if (img.isNull()) {
    Mensagem(QStringLiteral("MSG C04: Não foi possível carregar o arquivo"));
    GravarIni(kSistema, QStringLiteral("Logo"), QString());
  }
  return img;
}
