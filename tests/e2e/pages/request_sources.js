// One request to each of the client's hosts, the invoke endpoint and the asset protocol,
// from whatever document or worker runs this, marked with where it came from. Whether the
// client or the network answers is for the test to see, not the page: each outcome is
// only "answered" or "failed".
'use strict';

function request_sources_fetch(source) {
  const urls = [
    `http://ipc.localhost/request-source?from=${source}`,
    `http://quorix.localhost/request-source?from=${source}`,
  ];
  return Promise.all(urls.map((url) => fetch(url, { mode: 'no-cors' }).then(() => 'answered', () => 'failed')));
}
