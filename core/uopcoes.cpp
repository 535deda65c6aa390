#include "core/uopcoes.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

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

bool DefinirLogo(const QString& arquivo, QImage& ajustada, QString* gravado) {
  ajustada = QImage();
  if (gravado) gravado->clear();
  const QString kErro = QStringLiteral("MSG C01: Erro ao carregar imagem");
  // A failed write says why in a second line of the same message.
  auto falhar = [&](const QString& motivo = QString()) {
    ajustada = QImage();
    Mensagem(kErro, motivo);
    RegistrarLogSistema(QStringLiteral("ui.logo_erro"), motivo.isEmpty() ? kErro : kErro + QStringLiteral(" | ") + motivo);
    return false;
  };
  // The logo in use decides the new picture's name: it is never written over.
  QString atual;
  if (!ComLeituraDaConfiguracao([&] { atual = LerIniObrigatorio(kSistema, QStringLiteral("Logo")).trimmed(); }))
    return false;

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
  const QString destino = atual == principal ? alternativo : principal;
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  if (!a.imagem.save(&buf, "PNG")) return falhar();
  if (const int erro = GravarArquivoInteiroComMotivo(destino, png, kModoArquivoPrivado); erro != 0)
    return falhar(LinhaMotivoFalhaArquivo(erro));
  if (!GravarIni(kSistema, QStringLiteral("Logo"), destino)) {
    // The setting still names the logo in use, which was not touched: only the new picture goes.
    QFile::remove(destino);
    ajustada = QImage();
    Mensagem(QString::fromUtf8(kMensagemConfiguracaoNaoSalva));
    return false;
  }
  // The setting names the new picture: the one it named before goes when it is the program's own.
  if (atual != destino && (atual == principal || atual == alternativo)) QFile::remove(atual);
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
