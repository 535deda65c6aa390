// Waiting for a worker (or a pause) on the user-interface thread: the event loop keeps running, the
// user's input is dropped, and a failure of the work comes back to the caller.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "online/uaguardo.h"

namespace {

// What happened on the user-interface thread while the work ran.
struct TDuranteEspera {
  bool timerRodou = false;
  bool emEspera = false;
  int cliques = 0;
  QString texto;
  bool visivel = false;
};

TEST(ExecutarAguardando, LacoRodaEEntradaDescartada) {
  QWidget janela;
  auto* botao = new QPushButton(QStringLiteral("Clique"), &janela);
  auto* campo = new QLineEdit(&janela);
  campo->move(0, 40);
  janela.resize(200, 100);
  janela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
  campo->setFocus();
  int cliques = 0;
  QObject::connect(botao, &QPushButton::clicked, [&] { ++cliques; });

  std::promise<void> liberar;
  std::future<void> liberado = liberar.get_future();
  TDuranteEspera d;
  // Runs on the user-interface thread, inside the wait: tries the user's ways in, then lets the work end.
  QTimer::singleShot(0, &janela, [&] {
    d.timerRodou = true;
    d.emEspera = AguardandoSemEntrada();
    QTest::mouseClick(botao, Qt::LeftButton);
    QTest::keyClicks(campo, QStringLiteral("abc"));
    janela.close();
    d.cliques = cliques;
    d.texto = campo->text();
    d.visivel = janela.isVisible();
    liberar.set_value();
  });
  const auto principal = std::this_thread::get_id();
  std::thread::id daObra;
  bool liberou = false;
  ExecutarAguardando([&] {
    daObra = std::this_thread::get_id();
    liberou = liberado.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  });
  EXPECT_TRUE(liberou) << "the event loop did not run while waiting";
  EXPECT_NE(daObra, principal);
  EXPECT_TRUE(d.timerRodou);
  EXPECT_TRUE(d.emEspera);
  EXPECT_EQ(d.cliques, 0);
  EXPECT_EQ(d.texto, QString());
  EXPECT_TRUE(d.visivel);
  EXPECT_FALSE(AguardandoSemEntrada());

  // Dropped, not deferred: nothing arrives afterwards, and new input is taken again.
  QCoreApplication::processEvents();
  EXPECT_EQ(cliques, 0);
  EXPECT_EQ(campo->text(), QString());
  QTest::mouseClick(botao, Qt::LeftButton);
  EXPECT_EQ(cliques, 1);
}

// A modal window shown by a queued call during the wait (a notice that arrives meanwhile) must take
// the user's answer, or neither it nor the wait could ever end.
TEST(ExecutarAguardando, JanelaModalAbertaNaEsperaRecebeEntrada) {
  QWidget janela;
  auto* fundo = new QPushButton(QStringLiteral("Fundo"), &janela);
  janela.show();
  int cliquesFundo = 0;
  QObject::connect(fundo, &QPushButton::clicked, [&] { ++cliquesFundo; });
  int resultado = -1;
  bool fundoNoModal = true;
  std::atomic<bool> fim{false};
  QTimer::singleShot(0, &janela, [&] {
    QDialog d(&janela);
    auto* ok = new QPushButton(QStringLiteral("OK"), &d);
    QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    QTimer::singleShot(0, &d, [&] {
      QTest::mouseClick(ok, Qt::LeftButton);
    });
    QTimer::singleShot(10000, &d, [&d] { d.hide(); });  // ends exec even when input is lost: never hangs
    resultado = d.exec();
    // Back in the wait, with no modal window: the input is dropped again.
    QTest::mouseClick(fundo, Qt::LeftButton);
    fundoNoModal = cliquesFundo != 0;
    fim = true;
  });
  ExecutarAguardando([&] {
    for (int i = 0; i < 400 && !fim; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  });
  EXPECT_EQ(resultado, QDialog::Accepted);
  EXPECT_FALSE(fundoNoModal);
  EXPECT_EQ(cliquesFundo, 0);
}

TEST(ExecutarAguardando, FalhaDaObraVoltaAQuemChamou) {
  EXPECT_THROW(ExecutarAguardando([] { throw std::runtime_error("falhou"); }), std::runtime_error);
  EXPECT_FALSE(AguardandoSemEntrada());
  // From another thread it simply waits there.
  bool rodou = false, lancou = false;
  std::thread t([&] {
    ExecutarAguardando([&] { rodou = true; });
    try {
      ExecutarAguardando([] { throw std::runtime_error("x"); });
    } catch (const std::runtime_error&) {
      lancou = true;
    }
  });
  t.join();
  EXPECT_TRUE(rodou);
  EXPECT_TRUE(lancou);
}

TEST(AguardarMs, PausaRealOuSubstituida) {
  std::vector<int> pedidas;
  DefinirEsperaNoTeste([&](int ms) { pedidas.push_back(ms); });
  AguardarMs(2000);
  AguardarMs(5000);
  DefinirEsperaNoTeste(nullptr);
  EXPECT_EQ(pedidas, (std::vector<int>{2000, 5000}));

  // The real pause keeps the loop running: a timer due before its end fires inside it.
  bool disparou = false, emEspera = false;
  QTimer::singleShot(0, [&] {
    disparou = true;
    emEspera = AguardandoSemEntrada();
  });
  AguardarMs(50);
  EXPECT_TRUE(disparou);
  EXPECT_TRUE(emEspera);
  EXPECT_FALSE(AguardandoSemEntrada());
}

}  // namespace
