import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { newDataDir, startServiceProcess, type ServiceProcess } from '../testing/service-process';

describe('club registration service stand-in', () => {
  let services: ServiceProcess;
  const dataDir = newDataDir();
  beforeAll(async () => {
    mkdirSync(join(dataDir, 'registrations'), { recursive: true });
    writeFileSync(join(dataDir, 'registrations', encodeURIComponent('pel:own') + '.json'), JSON.stringify([{ _id: 'x', name: 'Own', type: 'team' }]));
    services = await startServiceProcess(dataDir);
  });
  afterAll(async () => {
    await services?.stop();
  });

  const get = (id: string) => fetch(`${services.backendUrl}/registration/tournaments/${encodeURIComponent(id)}/teams/checked-in?debug=true`);

  it('answers the fixture list without any sign-in, and a tournament list of its own where the data folder has one', async () => {
    const fixture = (await (await get('pel:any')).json()) as { _id: string; type: string }[];
    expect(fixture.map((p) => p.type)).toEqual(['team', 'team', 'team', 'person', 'person']);
    expect(await (await get('pel:own')).json()).toEqual([{ _id: 'x', name: 'Own', type: 'team' }]);
  });

  it('refuses a tournament id that could leave its folder', async () => {
    expect((await get('../../keys/token-signing-key')).status).toBe(400);
  });
});
