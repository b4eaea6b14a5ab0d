// The game in headless Chromium against a real storyloom-server, as a player meets it: a
// first visit asks for the language and the terms, then goes straight into chapter 1; a tap
// advances; a choice tapped on screen branches; hiding the page pauses the game, which sends
// the row to the server, and showing it goes on; a reload comes back at the row reached,
// asking nothing again. Prints the page's download size and its times to the first line.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { startSession, screenshotPath } = require('./support/server');
const { desIds, rowsOf, servedBytes, startFigures, waitFor, waitForFirstLine, tapUntilNewRow, tapUntilRow, keepLog,
        answerFirstStart, setHidden } = require('./support/page');

const choiceRow = 80;        // "(What do you say?)": two answers
const secondAnswer = { x: 270, y: 830, row: 100 };  // "I thought the café was closed?"
const firstAnswerRow = 90;

test('the game plays in the browser', async (t) => {
  const { server, page, problems } = await startSession(t);
  const log = keepLog(page);
  let userId;
  let pageBytes;
  let firstVisit;
  const serverRow = async () => {
    const rows = await server.bookStatus(userId);
    const chapter = rows.find((r) => r.book_id === 1 && r.chapter_id === 1);
    return chapter && chapter.chapter_index;
  };

  await t.test('a first visit asks for the language and the terms, then shows chapter 1', async () => {
    await page.goto(server.url);
    await answerFirstStart(page, log);
    const rows = await waitForFirstLine(page);
    assert.strictEqual(rows[0].split('\t')[0], '10', 'chapter 1 from its first row');
    assert.match(rows.find((r) => r.split('\t')[3]), /^20\taside_dialog\t\tThe rain had only just stopped/);
    const account = log.map((line) => /getAccountAPI postUrlData == user (\w+)/.exec(line)).find(Boolean);
    assert.ok(account, 'the server made an account');
    userId = account[1];
    pageBytes = await servedBytes(page);
    firstVisit = await startFigures(page, { rows: false });
    await page.waitForTimeout(1500);  // the line written out
    await page.screenshot({ path: screenshotPath('game-1-first-line') });
  });

  await t.test('a tap advances to the next row', async () => {
    const ids = await tapUntilNewRow(page, 270, 300);
    assert.strictEqual(ids[0], 30);
  });

  await t.test('a choice tapped on screen takes its branch', async () => {
    await tapUntilRow(page, choiceRow);
    await page.waitForTimeout(1500);  // the answers slide in
    await page.screenshot({ path: screenshotPath('game-2-choices') });
    const ids = await tapUntilNewRow(page, secondAnswer.x, secondAnswer.y);
    assert.strictEqual(ids[0], secondAnswer.row);
    assert.ok(!(await desIds(page)).includes(firstAnswerRow), 'the other answer\'s row was not entered');
  });

  await t.test('hiding the page pauses the game and sends the row; showing it goes on', async () => {
    await tapUntilNewRow(page, 270, 300);
    const onScreen = (await desIds(page)).at(-1);
    await setHidden(page, true);
    await waitFor(`the server to hold row ${onScreen}`, async () => (await serverRow()) === onScreen);
    await setHidden(page, false);
    await tapUntilNewRow(page, 270, 300);
  });

  await t.test('a reload comes back at the row reached, asking nothing again', async () => {
    // A line the player reads waits for a tap; rows without one move on by themselves.
    await waitFor('a line on screen', async () => (await rowsOf(page)).at(-1).split('\t')[3]);
    await page.waitForTimeout(1500);  // kept in IndexedDB within a second
    const reached = (await desIds(page)).at(-1);
    await page.reload();
    const rows = await waitForFirstLine(page);
    const ids = rows.map((r) => Number(r.split('\t')[0]));
    assert.ok(!ids.includes(20), `the chapter started over: ${ids.join(', ')}`);
    assert.strictEqual(ids[0], reached, `resumed at ${ids[0]}, the row reached was ${reached}`);
    assert.strictEqual(await serverRow(), reached, 'the server holds the row too');
    await page.waitForTimeout(1500);
    await page.screenshot({ path: screenshotPath('game-3-resumed') });

    const mb = (bytes) => (bytes / 1048576).toFixed(2);
    console.log(`web figures (the game): page download ${mb(pageBytes.page)} MB as served ` +
                `(html, js, wasm, data, gzip; aim < 5), and ${mb(pageBytes.later)} MB of music ` +
                `once the game runs. A first visit, up to its first ` +
                `question: ${firstVisit}. ` +
                `A returning player, straight back into the chapter: ${await startFigures(page)} ` +
                `(the server's start-up steps and two loading screens, whose bars run at 2% a ` +
                `frame, come between the first frame and the first row; packages kept in the ` +
                `browser)`);
  });

  assert.deepStrictEqual(problems, [], 'no error reached the page');
});
