function FindProxyForURL(url, host) {
  var t = [];
  try { for (var i = 0; ; i++) t.push('bloc ' + i); } catch (e) {}
  for (;;) { try { 'y'.repeat(1 << 24); } catch (e) {} }
}
