function FindProxyForURL(url, host) {
  var a = 'a'.repeat(100000).split('');
  for (;;) { try { a.indexOf('b'); a.reverse(); } catch (e) {} }
}
